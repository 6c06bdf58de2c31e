#pragma once

#include "play/KeyMap.h"

#include <QString>

namespace talvik::playui {

// "Z, A": the keyboard keys of a button as the keyboard labels them; "(none)" without one.
QString hostKeysText(const play::KeyMap& map, play::Key button);
// One line per group of buttons, for the game window: the pad, then A, B, Start and Select.
QString keyLegend(const play::KeyMap& map);

}  // namespace talvik::playui
