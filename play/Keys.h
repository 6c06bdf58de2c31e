#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace talvik::play {

// The Game Boy's buttons, in mGBA's bit order.
enum class Key : std::uint32_t {
    A = 1u << 0,
    B = 1u << 1,
    Select = 1u << 2,
    Start = 1u << 3,
    Right = 1u << 4,
    Left = 1u << 5,
    Up = 1u << 6,
    Down = 1u << 7,
};

inline constexpr std::array<Key, 8> kAllKeys{Key::Up, Key::Down, Key::Left,  Key::Right,
                                             Key::A,  Key::B,    Key::Start, Key::Select};

inline constexpr std::uint32_t bitOf(Key key) {
    return static_cast<std::uint32_t>(key);
}

// The button's name in scripts and stored key maps: "up", "a", "start", ...
QString keyName(Key key);
// The name as a player reads it: "Up", "A", "Start", ...
QString keyLabel(Key key);
std::optional<Key> keyNamed(const QString& name);

}  // namespace talvik::play
