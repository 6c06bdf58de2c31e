#pragma once

#include <QString>

namespace talvik::play {

class GameBoy;

// The running game's save area written to `path` as the SRAM tab writes a game's save: the
// area's 8 KB banks in order and nothing else, so the file loads onto the cartridge later.
// Refused, with `error` saying why, while no game with a save area runs.
bool exportGameSave(const GameBoy& gameBoy, const QString& path, QString* error);

// "64kbit", "256kbit", ...: the size of a save area as the SRAM tab's messages give it.
QString saveSizeText(qsizetype bytes);

}  // namespace talvik::play
