#pragma once

#include "tests/support/DialogAnswerer.h"

#include <QString>
#include <QStringList>

namespace talvik::test {

// Answers the next file dialog the window opens with `path` (an empty path cancels it), and
// remembers how the dialog was set up when it came up.
class FileDialogAnswerer final {
public:
    explicit FileDialogAnswerer(QString path);

    // The dialog came up and closed on its answer.
    bool answered() const { return m_answerer.answered() > 0 && failure().isEmpty(); }
    bool cameUp() const { return m_answerer.seen() > 0; }
    QString failure() const { return m_answerer.failure(); }

    QString openedIn;
    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    bool saving = false;
    bool asksBeforeOverwriting = false;

private:
    QString m_path;
    DialogAnswerer m_answerer;
};

}  // namespace talvik::test
