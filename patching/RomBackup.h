#pragma once

#include <QString>

namespace talvik::patching {

// Name of the folder below the program's folder that keeps copies of patched ROMs.
inline const QString kBackupFolderName = QStringLiteral("backup");

// The first free name for a backup of `romFileName` in `backupDir`: the name itself, then the
// name without its extension followed by 2, 3, ... and the extension (game.gb, game2.gb, ...).
QString freeBackupPath(const QString& backupDir, const QString& romFileName);

}  // namespace talvik::patching
