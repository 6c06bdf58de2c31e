#pragma once

#include <QString>
#include <QStringList>

namespace talvik::ui {
class ShellSession;
}

namespace talvik::ui::test {

// Puts `roms` into the MultiROM list and makes patches the way a user does in the "Patches" tab:
// for the first game a Game Genie code switched on and one with an invalid code, for the second
// an IPS file switched on. `shown` picks what the tab ends on: "code" (the valid code
// selected), "invalid" (the invalid code just typed) or "ips" (the second game's IPS patch).
void makePatchesScene(ui::ShellSession& session, const QStringList& roms, const QString& ips,
                      const QString& shown);

}  // namespace talvik::ui::test
