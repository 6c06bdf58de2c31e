/*
 * Connects the finished window's "Search Dirs" widgets to a controller for the directory list, and
 * the tab bar to the caller's callback.
 */
#include "ui/SearchDirsTab.h"

#include "ui/FileDropFilter.h"
#include "ui/MainWindow.h"
#include "ui/library/SearchDirsController.h"

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

namespace talvik::ui {

void wireSearchDirsTab(MainWindow& window, talvik::library::SearchDirList& dirs,
                       FileDialogPort& dialogs, QString& lastChosen, Log& log, QObject& owner,
                       std::function<void()> romsTabShown) {
    const UpperTabs& upper = window.upperTabs();
    const PopupMenus& menus = window.menus();
    // The pointers are dereferenced here, so the window's tabs and menus must exist before this is
    // called.
    const library::SearchDirsWidgets widgets{
        *upper.searchDirList, *upper.addSearchDir,    *upper.removeSearchDir, *menus.searchDirs,
        *menus.addSearchDir,  *menus.removeSearchDir, *menus.clearSearchDirs};
    // The list widget is passed as the owner, which is why the pointer is not kept.
    auto* controller = new library::SearchDirsController(widgets, dirs, dialogs, lastChosen, log,
                                                         upper.searchDirList);
    QObject::connect(window.dropFilter(DropTarget::SearchDirs), &FileDropFilter::filesDropped,
                     controller, &library::SearchDirsController::dropPaths);
    // Tied to the owner of `romsTabShown`, not to the controller: the window outlives it.
    QObject::connect(upper.tabs, &QTabWidget::currentChanged, &owner,
                     [shown = std::move(romsTabShown)](int index) {
                         // The signal comes only when the current tab changes, so a "ROMs" tab
                         // already in front at the start does not run the callback.
                         if (index == static_cast<int>(UpperTab::Roms)) shown();
                     });
}

}  // namespace talvik::ui
