#pragma once

#include "play/KeyMap.h"

#include <QString>

namespace talvik::ui::play {

// "Z, A": the keyboard keys of a button as the keyboard labels them; "(none)" without one.
QString hostKeysText(const talvik::play::KeyMap& map, talvik::play::Key button);
// One line per group of buttons, for the game window: the pad, then A, B, Start and Select.
QString keyLegend(const talvik::play::KeyMap& map);

}  // namespace talvik::ui::play
