#pragma once

#include "app/DisplayColours.h"
#include "library/LibraryState.h"
#include "library/RomTable.h"
#include "multirom/ListFileHooks.h"
#include "multirom/ListSaveState.h"
#include "multirom/ListUndo.h"
#include "multirom/MultiRomList.h"
#include "ui/library/RomGridModel.h"

#include <QObject>
#include <QString>
#include <memory>

namespace talvik {
class EventPump;
class FileDialogPort;
class Log;
class MessageBoxPort;
struct AppState;
struct DialogFolders;
struct Settings;
namespace patching {
class PatchStore;
}
namespace ui::multirom {
class GradientGauge;
class LibraryFeedController;
class ListGridController;
class ShareWarningWindow;
class SpaceDisplayPresenter;
class SummaryStripDropTarget;
}  // namespace ui::multirom
namespace ui::play {
class PlayLauncher;
}
}  // namespace talvik

namespace talvik::ui {

class MainWindow;
namespace patches {
class PatchesPanel;
}

// The MultiROM list in the main window: the list grid StringGrid1 over the list's entries, the
// accounting on the tab and on the compact strip, the share warning, the toolbar and menu
// commands, and the library grid's ways of feeding the list.
class MultiRomTab final {
public:
    struct Services {
        MainWindow& window;
        talvik::library::LibraryState& library;
        Settings& settings;
        AppState& app;
        patching::PatchStore& patches;
        EventPump& pump;
        Log& log;
        FileDialogPort& dialogs;
        MessageBoxPort& messages;
        DialogFolders& folders;
        patches::PatchesPanel& patchesPanel;
        QString menuRomPath;
        play::PlayLauncher& play;
    };

    explicit MultiRomTab(Services services);
    ~MultiRomTab();

    talvik::multirom::MultiRomList& list() { return m_list; }
    const talvik::library::RomTable& entries() const { return m_entries; }
    library::RomGridModel& listModel() { return m_listModel; }
    library::RomGridModel& libraryModel() { return m_libraryModel; }

    // What a list load pauses while it rebuilds the list: the link's scan timer.
    void setListFileHooks(talvik::multirom::ListFileHooks* hooks) {
        m_fileHooks = hooks ? hooks : &m_noFileHooks;
    }
    // A list file named on the command line.
    void loadListFile(const QString& path);
    void loadList();
    void saveList();
    void saveImageToDisk();
    // "Clear List", after the list's unsaved changes were offered for saving.
    void clearList();
    // Ctrl+Z: the last removal from the list taken back.
    void undo() { m_undo.undo(); }
    bool canUndo() const { return m_undo.canUndo(); }

    // Before the window closes: false when the user wants to keep the list's unsaved changes
    // and cancelled.
    bool mayCloseList();
    // The list as it stands is what its file holds (after the start loaded one).
    void markListSaved() { m_saveState.markSaved(m_list); }
    bool listUnsaved() const { return m_saveState.unsaved(m_list); }
    // "Play MultiROM": the image as "Save MultiROM to disk" would write it, in the game window.
    void playMultiRom();
    // The file the list was last loaded from or saved as; empty while it has none.
    const QString& listFile() const { return m_listFile; }

private:
    void wireCommands();
    // What the tab itself does when the list tells of a change.
    void wireListSignals();
    void wireUndo();
    bool offerToSaveList();
    void tellListNotLoaded(const QString& failure);

    // The "Patches" tab follows the selected row.
    void rebuildPatchPanel(int row);
    void clearPatchPanel();
    void tellFilesTooLarge(const QStringList& paths);
    // Rows of games that will lose their saves are marked; the marks follow every refresh.
    void markSaveLosses();

    Services m_s;
    // The context of every connection to the window's widgets, so none outlives the tab.
    QObject m_receiver;
    talvik::library::RomTable m_entries;
    talvik::multirom::MultiRomList m_list;
    talvik::multirom::ListUndo m_undo{m_list};
    talvik::multirom::ListSaveState m_saveState;
    talvik::multirom::ListFileHooks m_noFileHooks;
    talvik::multirom::ListFileHooks* m_fileHooks = &m_noFileHooks;
    QString m_listFile;
    library::RomGridModel m_listModel;
    library::RomGridModel m_libraryModel;
    multirom::ListGridController* m_grid = nullptr;
    multirom::LibraryFeedController* m_feed = nullptr;
    multirom::ShareWarningWindow* m_shareWarning = nullptr;
    multirom::SummaryStripDropTarget* m_stripTarget = nullptr;
    std::unique_ptr<multirom::SpaceDisplayPresenter> m_presenter;
    // What the marks were last drawn from: the losses and the banks their texts name.
    std::vector<talvik::multirom::SaveLoss> m_markedLosses;
    int m_markedBanks = 0;
};

}  // namespace talvik::ui
