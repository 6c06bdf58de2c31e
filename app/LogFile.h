#pragma once

#include "app/Log.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvik {

// `--log-file FILE`: every log line appended to FILE the moment it is logged, one write per
// line, so the file is complete up to the last line even when the program is killed. Clearing
// the pane leaves the file as it is.
class LogFile final : public LogSink {
public:
    // Opens FILE for appending, creating it when it is missing.
    bool open(const QString& path, QString* error);

    void lineAppended(const QString& line) override;
    void cleared() override {}
    void firstLineRemoved(const QStringList&) override {}

private:
    QFile m_file;
};

// Takes "--log-file FILE" or "--log-file=FILE" out of `args`, the last one winning. Nothing
// when none is given; an empty text when one is given without a file, so the caller can say so.
std::optional<QString> takeLogFileOption(QStringList& args);

}  // namespace talvik
