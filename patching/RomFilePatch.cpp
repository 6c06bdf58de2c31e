#include "patching/RomFilePatch.h"

#include "app/AtomicFile.h"
#include "app/Log.h"
#include "patching/Ips.h"
#include "patching/RomBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace talvik::patching {

RomFilePatch patchRomFile(const QString& romPath, const QString& ipsPath, const QString& backupDir,
                          Log& log) {
    RomFilePatch result;
    QFile rom(romPath);
    if (!rom.open(QIODevice::ReadOnly)) {
        log.append(QStringLiteral("ERROR: Can't read ROM ") + romPath + QStringLiteral(" (") +
                   rom.errorString() + QStringLiteral(")."));
        return result;
    }
    result.data = rom.readAll();
    if (rom.error() != QFileDevice::NoError) {
        log.append(QStringLiteral("ERROR: Can't read ROM ") + romPath + QStringLiteral(" (") +
                   rom.errorString() + QStringLiteral(")."));
        return result;
    }
    rom.close();

    if (!backupDir.isEmpty()) {
        QString error;
        const QString backup = freeBackupPath(backupDir, QFileInfo(romPath).fileName());
        if (!QDir().mkpath(backupDir))
            error = QStringLiteral("folder can't be created");
        else if (writeFileAtomically(backup, result.data, &error))
            result.backupPath = backup;
        if (result.backupPath.isEmpty()) {
            result.status = RomFilePatchStatus::BackupFailed;
            log.append(QStringLiteral("ERROR: Can't write backup ") + backup +
                       QStringLiteral(" (") + error + QStringLiteral("). ROM not patched."));
            return result;
        }
    }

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
