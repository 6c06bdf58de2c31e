#pragma once

class QWidget;

namespace talvik::ui {

struct LowerTabs;
struct PopupMenus;
struct RightColumn;

// The usual keys of the main window: Ctrl+O and Ctrl+S load and save the MultiROM list,
// Ctrl+Shift+S builds and saves the image, F5 rescans the search directories. Each presses its
// button, so a locked button takes no key either; the menus show the same keys.
void installWindowShortcuts(QWidget& window, const RightColumn& right, const LowerTabs& lower,
                            const PopupMenus& menus);

}  // namespace talvik::ui
