#pragma once

#include <QByteArray>
#include <QString>

namespace talvik {
class Log;
}

namespace talvik::patching {

enum class RomFilePatchStatus {
    Patched = 0,
    ReadFailed = 1,    // the ROM could not be read: nothing written
    BackupFailed = 2,  // the backup could not be written: the ROM is untouched
    WriteFailed = 3,   // the patched ROM could not be written: the ROM is as it was
};

struct RomFilePatch {
    RomFilePatchStatus status = RomFilePatchStatus::ReadFailed;
    QByteArray data;          // the patched contents, in the file's full length
    qsizetype newLength = 0;  // what the IPS file asks for; the file itself is never shortened
    QString backupPath;       // empty when no backup was made
};

// Patches a ROM file on disk with an IPS file. With a `backupDir`, the unpatched contents are
// first copied there under the first free name; the patched ROM then replaces the original only
// once it is completely written. Failures are logged and leave the ROM as it was.
RomFilePatch patchRomFile(const QString& romPath, const QString& ipsPath, const QString& backupDir,
                          Log& log);

}  // namespace talvik::patching
