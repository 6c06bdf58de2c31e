#pragma once

#include "app/Log.h"

#include <QTextStream>

namespace talvik::cli {

// Log lines go to stderr, each as soon as it is logged, so stdout carries only the command's
// output.
class ErrorStreamSink final : public LogSink {
public:
    explicit ErrorStreamSink(QTextStream& err) : m_err(err) {}
    void lineAppended(const QString& line) override { m_err << line << "\n" << Qt::flush; }
    void cleared() override {}

private:
    QTextStream& m_err;
};

}  // namespace talvik::cli
