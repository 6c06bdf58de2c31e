/*
 * Keeps the buttons' names and labels in one table, searched by key for text output and by name
 * for parsing.
 */
#include "play/Keys.h"

namespace talvik::play {

namespace {

struct KeyNames {
    Key key;
    const char* name;
    const char* label;
};

constexpr KeyNames kKeyNames[] = {
    {Key::Up, "up", "Up"},
    {Key::Down, "down", "Down"},
    {Key::Left, "left", "Left"},
    {Key::Right, "right", "Right"},
    {Key::A, "a", "A"},
    {Key::B, "b", "B"},
    {Key::Start, "start", "Start"},
    {Key::Select, "select", "Select"},
};

const KeyNames& namesOf(Key key) {
    for (const KeyNames& names : kKeyNames)
        if (names.key == key) return names;
    // Reached only by a value outside the table, such as several bits combined; the eight single
    // buttons are all listed.
    return kKeyNames[0];
}

}  // namespace

QString keyName(Key key) {
    return QLatin1String(namesOf(key).name);
}

QString keyLabel(Key key) {
    return QLatin1String(namesOf(key).label);
}

std::optional<Key> keyNamed(const QString& name) {
    for (const KeyNames& names : kKeyNames)
        if (name.compare(QLatin1String(names.name), Qt::CaseInsensitive) == 0) return names.key;
    return std::nullopt;
}

}  // namespace talvik::play
