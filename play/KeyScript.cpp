/*
 * Turns a comma-separated text of presses and waits into steps and plays them on a GameBoy.
 * parseKeyScript() splits off an item's repetition and leaves the rest to appendItem().
 * Repetitions are written out in the step list, so running a script or counting its frames is a
 * plain walk through it.
 */
#include "play/KeyScript.h"

#include "play/GameBoy.h"
#include "play/Keys.h"

#include <QStringList>

namespace talvik::play {

namespace {

constexpr int kPressFrames = 2;
constexpr int kReleaseFrames = 2;
// An hour of frames; a longer step is a typing error, not a plan.
constexpr int kMaxFrames = 215000;
constexpr int kMaxRepeats = 10000;

// Accepts whole numbers from 1 to max; zero, negative, empty and overflowing text give nothing.
std::optional<int> countIn(const QString& text, int max) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > max) return std::nullopt;
    return value;
}

// Appends the steps of one item (without its repetition); false when it does not read.
bool appendItem(const QString& item, std::vector<ScriptStep>& steps) {
    const int colon = item.indexOf(QLatin1Char(':'));
    const QString head = colon < 0 ? item : item.left(colon);
    // The default holds only without a colon: "a" is held for 2 frames, "a:10" for 10.
    std::optional<int> frames = kPressFrames;
    if (colon >= 0) frames = countIn(item.mid(colon + 1), kMaxFrames);
    if (!frames) return false;
    if (head == QLatin1String("wait")) {
        if (colon < 0) return false;
        steps.push_back({0, *frames});
        return true;
    }
    std::uint32_t keys = 0;
    for (const QString& name : head.split(QLatin1Char('+'))) {
        const std::optional<Key> key = keyNamed(name);
        if (!key) return false;
        keys |= bitOf(*key);
    }
    steps.push_back({keys, *frames});
    // The gap keeps equal presses apart: "a,a" would otherwise be one press of 4 frames.
    steps.push_back({0, kReleaseFrames});
    return true;
}

}  // namespace

std::int64_t KeyScript::frames() const {
    std::int64_t total = 0;
    for (const ScriptStep& step : steps) total += step.frames;
    return total;
}

std::optional<KeyScript> parseKeyScript(const QString& text, QString* error) {
    KeyScript script;
    const QStringList items = text.split(QLatin1Char(','));
    for (const QString& raw : items) {
        const QString item = raw.trimmed().toLower();
        // An empty text is a script without steps, but an empty item among others, as in "a,,b",
        // is an error.
        if (item.isEmpty() && items.size() == 1) break;
        const int star = item.indexOf(QLatin1Char('*'));
        const std::optional<int> repeats =
            star < 0 ? std::optional<int>(1) : countIn(item.mid(star + 1), kMaxRepeats);
        std::vector<ScriptStep> once;
        if (!repeats || !appendItem(star < 0 ? item : item.left(star), once)) {
            if (error)
                *error = QStringLiteral("'%1' is not a key press or wait").arg(raw.trimmed());
            return std::nullopt;
        }
        // "a*3" adds its two steps three times: 6 steps, 12 frames.
        for (int i = 0; i < *repeats; ++i)
            script.steps.insert(script.steps.end(), once.begin(), once.end());
    }
    return script;
}

void runKeyScript(GameBoy& gameBoy, const KeyScript& script) {
    for (const ScriptStep& step : script.steps) {
        gameBoy.setKeys(step.keys);
        gameBoy.runFrames(step.frames);
    }
    gameBoy.setKeys(0);
}

}  // namespace talvik::play
