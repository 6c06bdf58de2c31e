#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace talvik {

// What an open or save dialog is asked for. `filter` uses the "Text|pattern|Text|pattern" form
// in which the program's dialogs are described; the GUI port converts it for Qt.
struct FileDialogRequest {
    QString caption;
    QString filter;
    QString defaultExtension;  // added to a typed name without extension; empty for none
    QString startDir;
    bool promptOverwrite = false;
    bool folderMustExist = false;
    bool fileMustExist = false;
};

// Core code runs file dialogs through this; tests hand back prepared answers.
class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QStringList> openFiles(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const QString& caption,
                                                const QString& startDir) = 0;
};

}  // namespace talvik
