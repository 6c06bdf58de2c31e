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

SearchDirsTab::SearchDirsTab(MainWindow& window, library::SearchDirList& dirs,
                             FileDialogPort& dialogs, QString& lastChosen, Log& log,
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
    m_controller = new libui::SearchDirsController(widgets, dirs, dialogs, lastChosen, log,
                                                   upper.searchDirList);
    QObject::connect(window.dropFilter(DropTarget::SearchDirs), &FileDropFilter::filesDropped,
                     m_controller, &libui::SearchDirsController::dropPaths);
    QObject::connect(upper.tabs, &QTabWidget::currentChanged, m_controller,
                     [shown = std::move(romsTabShown)](int index) {
                         if (index == static_cast<int>(UpperTab::Roms)) shown();
                     });
}

}  // namespace talvik::ui
