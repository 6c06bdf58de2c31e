#pragma once

#include <QByteArray>
#include <QString>

namespace talvik {

// For a copy that must be safe before its original is overwritten (the save replaced on a
// cartridge, a ROM about to be patched, the saves kept before a flash): the copy is written,
// then read back from the disk and compared. Only when that returns true may the overwrite
// start; on false the reason is in `error` and no copy of a failed write is left under `path`
// (a file that was there before is kept as it was).
bool writeVerifiedCopy(const QString& path, const QByteArray& data, QString* error);

// Whether the file at `path` holds exactly `data`; the reason when it does not.
bool fileHolds(const QString& path, const QByteArray& data, QString* error);

}  // namespace talvik
