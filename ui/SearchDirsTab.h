#pragma once

#include <functional>

class QString;

namespace talvik {
class FileDialogPort;
class Log;
namespace library {
class SearchDirList;
}
namespace libui {
class SearchDirsController;
}
}  // namespace talvik

namespace talvik::ui {

class MainWindow;

// The "Search Dirs" tab of the window on the library's search directories: the tab's buttons,
// menu, double click and desktop drops edit the list; showing "ROMs" again after a change asks
// for the rescan.
class SearchDirsTab final {
public:
    // `lastChosen` is the DefaultSearchDir setting. `romsTabShown` runs whenever "ROMs" becomes
    // the visible tab; it decides itself whether anything changed.
    SearchDirsTab(MainWindow& window, library::SearchDirList& dirs, FileDialogPort& dialogs,
                  QString& lastChosen, Log& log, std::function<void()> romsTabShown);

    libui::SearchDirsController& controller() { return *m_controller; }

private:
    libui::SearchDirsController* m_controller;  // owned by the window's list widget
};

}  // namespace talvik::ui
