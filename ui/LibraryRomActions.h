#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace talvik {
class FileDialogPort;
class Log;
class MessageBoxPort;
struct Settings;
namespace library {
struct LibraryState;
}
namespace multirom {
class MultiRomList;
}
namespace ui::play {
class PlayLauncher;
}
}  // namespace talvik

namespace talvik::ui {

class MainWindow;
namespace patches {
class PatchesPanel;
}

// The library menu's two commands on the grid's current ROM: "Apply IPS-Patch", which patches
// the file on disk, and "Run in Emulator", in the emulator of the options or, without one, in
// the game window.
class LibraryRomActions final : public QObject {
public:
    struct Services {
        MainWindow& window;
        talvik::library::LibraryState& library;
        talvik::multirom::MultiRomList& list;
        Settings& settings;
        Log& log;
        FileDialogPort& dialogs;
        // Questions and problems: the patch's question, why no emulator came up.
        MessageBoxPort& messages;
        QString programDir;  // with its trailing separator; "backup" is made below it
        // The IPS dialogs of the library and of the "Patches" tab share one folder, "IPS_dir".
        patches::PatchesPanel& patchesPanel;
        // "Rescan INI-files": the palette database read again and applied to both grids.
        std::function<void()> reloadPalettes;
        // Plays the ROM in the program's own Game Boy when no emulator is chosen.
        play::PlayLauncher& play;
    };

    explicit LibraryRomActions(Services services);

    void applyIpsPatch();
    void runInEmulator();

private:
    // The library row of the grid's current cell; 0 when there is none.
    int currentRow() const;

    Services m_s;
};

}  // namespace talvik::ui
