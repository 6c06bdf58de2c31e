/*
 * Tells whether the program's neighbouring share folder holds both registration files and is among
 * the desktop's data folders, comparing canonical paths so that symbolic links do not matter.
 */
#include "options/InstalledDesktopFiles.h"

#include <QDir>
#include <QFileInfo>

namespace talvik::options {

bool installationRegistersListFileType(const QString& executable,
                                       const QStringList& desktopDataDirs) {
    const QString share =
        QFileInfo(QFileInfo(executable).absolutePath() + QStringLiteral("/../share"))
            .canonicalFilePath();
    // A data folder that does not exist also has an empty canonical path and would otherwise
    // match.
    if (share.isEmpty()) return false;
    const QDir shareDir(share);
    if (!shareDir.exists(QLatin1String(kInstalledDesktopEntry)) ||
        !shareDir.exists(QLatin1String(kInstalledMimePackage)))
        return false;
    for (const QString& dir : desktopDataDirs)
        if (QFileInfo(dir).canonicalFilePath() == share) return true;
    return false;
}

}  // namespace talvik::options
