/*
 * Sets up the window's shortcuts from one table. Each row becomes an action on the window that
 * clicks an existing button, so the key runs whatever the button is connected to, and rows with a
 * menu item put their keys on that item too.
 */
#include "ui/WindowShortcuts.h"

#include "ui/LowerPane.h"
#include "ui/PopupMenus.h"
#include "ui/RightColumn.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

namespace talvik::ui {

void installWindowShortcuts(QWidget& window, const RightColumn& right, const LowerTabs& lower,
                            const PopupMenus& menus) {
    const struct {
        const char* name;
        // The standard Open and Save keys follow the platform; the other two are fixed.
        QKeySequence keys;
        QToolButton* button;
        const char* menuAction;  // the multiROM menu's item that does the same, if any
    } shortcuts[] = {
        {"LoadListShortcut", QKeySequence::Open, lower.loadList, "LoadListAction"},
        {"SaveListShortcut", QKeySequence::Save, lower.saveList, "SaveListAction"},
        {"BuildImageShortcut", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), lower.buildImage,
         "SaveMultiRomAction"},
        {"RescanSearchDirsShortcut", QKeySequence(Qt::Key_F5), right.rescanSearchDirs, nullptr},
    };
    for (const auto& s : shortcuts) {
        auto* action = new QAction(&window);
        action->setObjectName(QLatin1String(s.name));
        action->setShortcut(s.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The lambda keeps this copy, because the table is gone once the function returns. The
        // button is also the connection's context, so the connection ends when the button is
        // destroyed.
        QToolButton* button = s.button;
        // A click does nothing on a disabled button: the lock holds for the key too.
        QObject::connect(action, &QAction::triggered, button, [button] { button->click(); });
        window.addAction(action);
        if (!s.menuAction) continue;
        // A name the menu does not have is passed over silently; the window's own shortcut still
        // works.
        if (auto* item = menus.multiRom->findChild<QAction*>(QLatin1String(s.menuAction))) {
            item->setShortcut(s.keys);
            item->setShortcutVisibleInContextMenu(true);
        }
    }
}

}  // namespace talvik::ui
