/*
 * Finds an unused backup name by counting up until no file has it; nothing is created, so the name
 * is free only at the time of the check.
 */
#include "patching/RomBackup.h"

#include <QDir>
#include <QFileInfo>

namespace talvik::patching {

QString freeBackupPath(const QString& backupDir, const QString& romFileName) {
    const QDir dir(backupDir);
    QString candidate = dir.filePath(romFileName);
    const QFileInfo name(romFileName);
    // Only the last suffix is split off: "game.v1.gb" is followed by "game.v12.gb".
    const QString stem = name.completeBaseName();
    const QString extension =
        name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    for (int number = 2; QFileInfo::exists(candidate); ++number)
        candidate = dir.filePath(stem + QString::number(number) + extension);
    return candidate;
}

}  // namespace talvik::patching
