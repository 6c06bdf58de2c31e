#pragma once

#include "play/Keys.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace talvik::play {

// Which keys of the computer's keyboard (Qt::Key codes) press which button of the Game Boy. A
// keyboard key presses at most one button; a button may have several keys.
class KeyMap final {
public:
    // Arrows for the pad, Z or A for A, X or S for B, Enter for Start, Backspace for Select.
    static KeyMap defaults();

    std::optional<Key> buttonFor(int hostKey) const;
    QList<int> hostKeysOf(Key button) const;
    // Gives the button these keys instead of its own; a key another button had moves over.
    void assign(Key button, const QList<int>& hostKeys);

    // "up=16777235;down=16777237;...;a=65,90": the buttons by name, each with its key codes.
    QString toText() const;
    // Nothing for a text that does not name all eight buttons (a button may have no key).
    static std::optional<KeyMap> fromText(const QString& text);

    bool operator==(const KeyMap&) const = default;

private:
    std::map<int, Key> m_buttons;  // by host key
};

// Tracks the buttons held through key presses and releases of the keyboard.
class HeldButtons final {
public:
    // Whether the key belongs to a button; auto-repeated presses change nothing.
    bool press(const KeyMap& map, int hostKey);
    bool release(const KeyMap& map, int hostKey);
    void clear() { m_held.clear(); }
    std::uint32_t mask() const;

private:
    std::map<int, Key> m_held;
};

}  // namespace talvik::play
