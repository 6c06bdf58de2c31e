/*
 * Turns a key map into text for the user. keyLegend() builds its two lines from hostKeysText(), so
 * a button without a key reads "(none)" there too.
 */
#include "ui/play/KeyNames.h"

#include <QKeySequence>
#include <QStringList>

namespace talvik::ui::play {

using talvik::play::Key;

QString hostKeysText(const talvik::play::KeyMap& map, Key button) {
    QStringList names;
    // NativeText gives the platform's own key names, which suit display rather than storage.
    for (int hostKey : map.hostKeysOf(button))
        names << QKeySequence(hostKey).toString(QKeySequence::NativeText);
    return names.isEmpty() ? QStringLiteral("(none)") : names.join(QStringLiteral(", "));
}

QString keyLegend(const talvik::play::KeyMap& map) {
    const auto part = [&map](Key button) {
        return talvik::play::keyLabel(button) + QStringLiteral(": ") + hostKeysText(map, button);
    };
    QStringList pad, buttons;
    for (Key button : {Key::Up, Key::Down, Key::Left, Key::Right}) pad << part(button);
    for (Key button : {Key::A, Key::B, Key::Start, Key::Select}) buttons << part(button);
    return pad.join(QStringLiteral("   ")) + QLatin1Char('\n') +
           buttons.join(QStringLiteral("   "));
}

}  // namespace talvik::ui::play
