#pragma once

#include "play/GameBoy.h"
#include "play/KeyMap.h"

#include <QString>

namespace talvik::play {

// What the game window remembers between runs, kept beside the preview's saves.
struct PlayPreferences {
    KeyMap keys = KeyMap::defaults();
    Model model = Model::Cgb;
    bool muted = false;

    bool operator==(const PlayPreferences&) const = default;
};

// "preview/game-window.txt" below the program folder (`programDir` with its trailing separator).
QString preferencesPath(const QString& programDir);
// The defaults for what the file lacks or does not read.
PlayPreferences loadPreferences(const QString& path);
bool storePreferences(const QString& path, const PlayPreferences& preferences, QString* error);

}  // namespace talvik::play
