#include "ui/SearchDirsTab.h"

#include "ui/FileDropFilter.h"
#include "ui/MainWindow.h"
#include "ui/library/SearchDirsController.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace talvik::ui {

namespace {

QAction& menuAction(QMenu& menu, const char* name) {
    return *menu.findChild<QAction*>(QLatin1String(name));
}

}  // namespace

void wireSearchDirsTab(MainWindow& window, library::SearchDirList& dirs, FileDialogPort& dialogs,
                       QString& lastChosen, Log& log, QObject& owner,
                       std::function<void()> romsTabShown) {
    const UpperTabs& upper = window.upperTabs();
    QMenu& menu = *window.menus().searchDirs;
    const libui::SearchDirsWidgets widgets{*upper.searchDirList,
                                           *upper.addSearchDir,
                                           *upper.removeSearchDir,
                                           menu,
                                           menuAction(menu, "AddSearchDirAction"),
                                           menuAction(menu, "RemoveSearchDirAction"),
                                           menuAction(menu, "ClearSearchDirsAction")};
    auto* controller = new libui::SearchDirsController(widgets, dirs, dialogs, lastChosen, log,
                                                       upper.searchDirList);
    QObject::connect(window.dropFilter(DropTarget::SearchDirs), &FileDropFilter::filesDropped,
                     controller, &libui::SearchDirsController::dropPaths);
    // Tied to the owner of `romsTabShown`, not to the controller: the window outlives it.
    QObject::connect(upper.tabs, &QTabWidget::currentChanged, &owner,
                     [shown = std::move(romsTabShown)](int index) {
                         if (index == static_cast<int>(UpperTab::Roms)) shown();
                     });
}

}  // namespace talvik::ui
