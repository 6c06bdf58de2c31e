#pragma once

#include "ui/play/GameWindow.h"

#include <QPointer>
#include <QString>

namespace talvik::multirom {
class MultiRomList;
struct MenuSettings;
}  // namespace talvik::multirom

namespace talvik::ui::play {

// Opens the game window, one at a time: a new cartridge closes the window of the last one,
// which keeps its save first.
class PlayLauncher final {
public:
    PlayLauncher(QWidget* parent, GameWindowServices services);

    // "Play MultiROM": the list's image built in memory as "Save MultiROM to disk" would write
    // it, patches applied; its SRAM is kept under `listFile`, the list's file (empty while it
    // has none). A refused build is logged as the save logs it.
    GameWindow* playMultiRom(talvik::multirom::MultiRomList& list,
                             const talvik::multirom::MenuSettings& menu, const QString& menuRomPath,
                             const QString& listFile);
    // "Run in Emulator" without an emulator: a ROM file as it is.
    GameWindow* playRomFile(const QString& path);
    GameWindow* play(GameCartridge cartridge);

    // The open game window, or null.
    GameWindow* window() const { return m_window; }

private:
    QWidget* m_parent;
    GameWindowServices m_services;
    QPointer<GameWindow> m_window;
};

}  // namespace talvik::ui::play
