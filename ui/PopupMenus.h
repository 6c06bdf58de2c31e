#pragma once

class QAction;
class QMenu;
class QWidget;

namespace talvik::ui {

// The five popup menus. Every action carries an objectName so the owning subsystem can find it.
struct PopupMenus {
    QMenu* log = nullptr;
    QMenu* library = nullptr;
    QMenu* multiRom = nullptr;
    QMenu* sram = nullptr;
    QMenu* searchDirs = nullptr;

    QAction* clearLog = nullptr;
    QAction* saveLog = nullptr;
};

PopupMenus buildPopupMenus(QWidget* parent);

}  // namespace talvik::ui
