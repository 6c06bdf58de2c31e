/*
 * Translates keyboard keys to Game Boy buttons, stores that mapping as text and tracks what is
 * held. KeyMap has one entry per host key, so finding a button is a lookup, while finding a
 * button's keys walks the map. HeldButtons asks the KeyMap at the press and remembers the answer,
 * so mask() does not depend on the map.
 */
#include "play/KeyMap.h"

#include <QStringList>

namespace talvik::play {

KeyMap KeyMap::defaults() {
    KeyMap map;
    map.m_buttons = {
        {Qt::Key_Up, Key::Up},
        {Qt::Key_Down, Key::Down},
        {Qt::Key_Left, Key::Left},
        {Qt::Key_Right, Key::Right},
        {Qt::Key_Z, Key::A},
        {Qt::Key_A, Key::A},
        {Qt::Key_X, Key::B},
        {Qt::Key_S, Key::B},
        {Qt::Key_Return, Key::Start},
        {Qt::Key_Enter, Key::Start},
        {Qt::Key_Backspace, Key::Select},
    };
    return map;
}

std::optional<Key> KeyMap::buttonFor(int hostKey) const {
    const auto found = m_buttons.find(hostKey);
    if (found == m_buttons.end()) return std::nullopt;
    return found->second;
}

QList<int> KeyMap::hostKeysOf(Key button) const {
    QList<int> keys;
    for (const auto& [hostKey, mapped] : m_buttons)
        if (mapped == button) keys << hostKey;
    return keys;
}

void KeyMap::assign(Key button, const QList<int>& hostKeys) {
    std::erase_if(m_buttons, [button](const auto& entry) { return entry.second == button; });
    for (int hostKey : hostKeys) m_buttons[hostKey] = button;
}

QString KeyMap::toText() const {
    QStringList parts;
    for (Key button : kAllKeys) {
        QStringList codes;
        for (int hostKey : hostKeysOf(button)) codes << QString::number(hostKey);
        parts << keyName(button) + QLatin1Char('=') + codes.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char(';'));
}

std::optional<KeyMap> KeyMap::fromText(const QString& text) {
    KeyMap map;
    std::uint32_t named = 0;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int equals = part.indexOf(QLatin1Char('='));
        // Without an equals sign, left(-1) gives the whole part; the next line then rejects it.
        const std::optional<Key> button = keyNamed(part.left(equals).trimmed());
        if (equals < 0 || !button) return std::nullopt;
        QList<int> hostKeys;
        for (const QString& code :
             part.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int hostKey = code.trimmed().toInt(&ok);
            if (!ok) return std::nullopt;
            hostKeys << hostKey;
        }
        // A code listed twice goes to the later button: "up=65;a=65" leaves 65 on A.
        for (int hostKey : hostKeys) map.m_buttons[hostKey] = *button;
        // Set even when the list of codes is empty, so "up=" counts as naming the button.
        named |= bitOf(*button);
    }
    for (Key button : kAllKeys)
        if (!(named & bitOf(button))) return std::nullopt;
    return map;
}

bool HeldButtons::press(const KeyMap& map, int hostKey) {
    const std::optional<Key> button = map.buttonFor(hostKey);
    if (!button) return false;
    m_held[hostKey] = *button;
    return true;
}

bool HeldButtons::release(const KeyMap& map, int hostKey) {
    // A key held while the map changed is still known by its entry in m_held, so its release is
    // recognised.
    const bool known = map.buttonFor(hostKey).has_value() || m_held.count(hostKey);
    m_held.erase(hostKey);
    return known;
}

std::uint32_t HeldButtons::mask() const {
    std::uint32_t mask = 0;
    // Two keys on one button share its bit, which stays set until both are released.
    for (const auto& [hostKey, button] : m_held) mask |= bitOf(button);
    return mask;
}

}  // namespace talvik::play
