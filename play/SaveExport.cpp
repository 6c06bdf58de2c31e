/*
 * Writes the running game's save area to a file and words its size for messages.
 */
#include "play/SaveExport.h"

#include "app/AtomicFile.h"
#include "play/GameBoy.h"

namespace talvik::play {

bool exportGameSave(const GameBoy& gameBoy, const QString& path, QString* error) {
    const QByteArray area = gameBoy.gameSave();
    // An empty area has two causes, told apart by whether a mapper is there that has not yet
    // handed over to a game.
    if (area.isEmpty()) {
        if (error)
            *error = gameBoy.mapper() && !gameBoy.mapper()->handover()
                         ? QStringLiteral("no game has been started from the menu")
                         : QStringLiteral("the game has no save memory");
        return false;
    }
    return writeFileAtomically(path, area, error);
}

// Bytes to kilobits: 32768 * 8 / 1024 gives "256kbit".
QString saveSizeText(qsizetype bytes) {
    return QString::number(bytes * 8 / 1024) + QStringLiteral("kbit");
}

}  // namespace talvik::play
