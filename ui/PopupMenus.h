#pragma once

class QAction;
class QMenu;
class QWidget;

namespace talvik::ui {

// The three column commands at the top of both grids' menus.
struct ColumnMenuActions {
    QAction* hideColumn = nullptr;
    QAction* showColumns = nullptr;
    QAction* defaultWidths = nullptr;
};

// The five popup menus and their actions. Every action also carries an objectName, by which the
// tests find it.
struct PopupMenus {
    QMenu* log = nullptr;
    QAction* clearLog = nullptr;
    QAction* saveLog = nullptr;

    QMenu* library = nullptr;
    ColumnMenuActions libraryColumns;
    QAction* addToMultiRom = nullptr;
    QAction* addToMultiRomUnstripped = nullptr;
    QAction* runInEmulator = nullptr;
    QAction* applyIpsPatch = nullptr;

    QMenu* multiRom = nullptr;
    ColumnMenuActions multiRomColumns;
    QAction* loadList = nullptr;
    QAction* saveList = nullptr;
    QAction* removeRom = nullptr;
    QAction* clearList = nullptr;
    QAction* flashMultiRom = nullptr;
    QAction* saveMultiRom = nullptr;
    QAction* playMultiRom = nullptr;

    QMenu* sram = nullptr;
    QAction* loadMarkedSram = nullptr;
    QAction* saveMarkedSram = nullptr;
    QAction* reanalyseCart = nullptr;

    QMenu* searchDirs = nullptr;
    QAction* addSearchDir = nullptr;
    QAction* removeSearchDir = nullptr;
    QAction* clearSearchDirs = nullptr;
};

PopupMenus buildPopupMenus(QWidget* parent);

}  // namespace talvik::ui
