/*
 * Picks start folders for dialogs and temporary files: fixed paths on Windows, Qt's locations
 * elsewhere. Dialog folders are tested for existence, with the home folder as the last resort.
 */
#include "app/DefaultFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace talvik {

namespace {

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(QDir::fromNativeSeparators(path)).isDir();
}

}  // namespace

QString defaultDialogFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\windows\\desktop");
#else
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return isFolder(desktop) ? desktop : QDir::homePath();
#endif
}

QString defaultTempFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\");
#else
    return QDir::tempPath();
#endif
}

QString dialogStartFolder(const QString& folder) {
    if (isFolder(folder)) return folder;
    const QString fallback = defaultDialogFolder();
    // Tested again because the fixed Windows path may name no folder on this system.
    return isFolder(fallback) ? fallback : QDir::homePath();
}

}  // namespace talvik
