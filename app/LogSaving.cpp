/*
 * Asks for a target file, settles its final name and hands it to the log, which does the writing.
 * The folder is remembered last, after the write has succeeded.
 */
#include "app/LogSaving.h"

#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/MessageBoxPort.h"

#include <QDir>
#include <QFileInfo>

namespace talvik {

bool saveLogAs(const Log& log, FileDialogPort& dialogs, MessageBoxPort& messages, QString& logDir) {
    FileDialogRequest request;
    request.caption = QStringLiteral("Save Log");
    request.filter =
        QStringLiteral("LOG-Files (*.log)|*.log|Text-files (*.txt)|*.txt|All files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("log");
    request.startDir = logDir;
    request.promptOverwrite = true;
    request.folderMustExist = true;
    const auto chosen = dialogs.saveFile(request);
    // A cancelled dialog and an empty name both end here with no message, so a result of false
    // alone does not tell a cancel from a failed write.
    if (!chosen || chosen->isEmpty()) return false;

    QString path = *chosen;
    // A name without an extension gets one: "run" becomes "run.log", "run.txt" stays. "run." has
    // an empty suffix too, but the second test leaves it as typed.
    if (QFileInfo(path).suffix().isEmpty() && !path.endsWith(QLatin1Char('.')))
        path += QStringLiteral(".log");
    QString error;
    if (!log.saveTo(path, &error)) {
        messages.show(QStringLiteral("TALVIK"),
                      QStringLiteral("Cannot write ") + QDir::toNativeSeparators(path) +
                          QStringLiteral(": ") + error,
                      MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    logDir = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return true;
}

}  // namespace talvik
