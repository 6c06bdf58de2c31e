#pragma once

#include <QByteArray>
#include <QString>

namespace talvik {
class Log;
}

namespace talvik::patching {

class PatchStore;

// Applies the patches switched on for the ROM with `romKey` to the first `length` bytes of
// `data`, in the order they were switched on (a later patch wins where two write the same byte).
// IPS records beyond `length` are skipped with their warning; Game Genie positions beyond it are
// left alone. Links whose patch has vanished from the table are skipped. Nothing but the IPS
// warnings is logged. `length` is clamped to the data's size, so nothing outside it is written.
void ApplyRomPatches(const PatchStore& store, const QString& romKey, QByteArray& data,
                     qsizetype length, Log& log);

}  // namespace talvik::patching
