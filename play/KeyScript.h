#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace talvik::play {

class GameBoy;

// Buttons held (a mask of Key bits, 0 for none) for a number of frames.
struct ScriptStep {
    std::uint32_t keys = 0;
    int frames = 0;
    bool operator==(const ScriptStep&) const = default;
};

// Key presses with frame counts, as the command line takes them: items separated by commas.
//   wait:N       N frames with no button down
//   KEY          a player's press: held for 2 frames, then released for 2
//   KEY:N        held for N frames, then released for 2
//   KEY+KEY...   buttons pressed together (start+select+a+b)
//   ITEM*M       the item M times over
// KEY is up, down, left, right, a, b, select or start.
struct KeyScript {
    std::vector<ScriptStep> steps;
    std::int64_t frames() const;
};

// Nothing, with `error` saying which item is wrong, for a script that does not read.
std::optional<KeyScript> parseKeyScript(const QString& text, QString* error);

// Runs the script's steps on the machine, from its current frame.
void runKeyScript(GameBoy& gameBoy, const KeyScript& script);

}  // namespace talvik::play
