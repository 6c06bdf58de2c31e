/*
 * Patches a ROM in memory and touches the file on disk only in the last step. The order protects
 * the original: read everything, store a verified backup of the unpatched bytes, apply the IPS
 * file, then replace the ROM. Each failing step returns early with its own status.
 */
#include "patching/RomFilePatch.h"

#include "app/AtomicFile.h"
#include "app/Log.h"
#include "app/PlainFileRead.h"
#include "app/VerifiedCopy.h"
#include "library/Strip.h"
#include "patching/Ips.h"
#include "patching/RomBackup.h"

#include <QDir>
#include <QFileInfo>

namespace talvik::patching {

RomFilePatch patchRomFile(const QString& romPath, const QString& ipsPath, const QString& backupDir,
                          Log& log) {
    // The status starts as ReadFailed, so the first early return needs no assignment.
    RomFilePatch result;
    PlainFileRead rom = readPlainFile(romPath, library::kMaxRomFileBytes);
    if (!rom.ok()) {
        log.append(QStringLiteral("ERROR: Can't read ROM ") + romPath + QStringLiteral(" (") +
                   rom.reason + QStringLiteral(")."));
        return result;
    }
    result.data = std::move(rom.bytes);

    if (!backupDir.isEmpty()) {
        QString error;
        const QString backup = freeBackupPath(backupDir, QFileInfo(romPath).fileName());
        if (!QDir().mkpath(backupDir)) error = QStringLiteral("folder can't be created");
        // Read back before the ROM is touched: the backup may be the only unpatched copy.
        else if (writeVerifiedCopy(backup, result.data, &error))
            result.backupPath = backup;
        // An empty path covers both failures, the folder and the copy, because it is set only
        // after the copy was verified.
        if (result.backupPath.isEmpty()) {
            result.status = RomFilePatchStatus::BackupFailed;
            log.append(QStringLiteral("ERROR: Can't write backup ") + backup +
                       QStringLiteral(" (") + error + QStringLiteral("). ROM not patched."));
            return result;
        }
    }

    // From here on result.data holds patched bytes, even if the write below fails and the disk
    // keeps the old ones. The returned length is only reported; the whole buffer is written.
    result.newLength = ApplyIps(result.data, ipsPath, result.data.size(), log);

    QString error;
    if (!writeFileAtomically(romPath, result.data, &error)) {
        result.status = RomFilePatchStatus::WriteFailed;
        log.append(QStringLiteral("ERROR: Can't write patched ROM ") + romPath +
                   QStringLiteral(" (") + error + QStringLiteral("). ROM left unchanged."));
        return result;
    }
    result.status = RomFilePatchStatus::Patched;
    return result;
}

}  // namespace talvik::patching
