/*
 * Turns the menu key or Shift+F10 into a context-menu event for the focused widget. eventFilter
 * picks out the key press, isMenuKey tests it, and openMenuOf finds the point and sends the event.
 * The filter sees only the objects it is installed on, so it goes on the application to cover all
 * widgets.
 */
#include "ui/MenuKeyFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace talvik::ui {

bool MenuKeyFilter::isMenuKey(int key, Qt::KeyboardModifiers modifiers) {
    // Dropping other flags, such as the keypad one, allows an exact comparison; Ctrl+Shift+F10
    // still does not count.
    const auto relevant =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return (key == Qt::Key_Menu && relevant == Qt::NoModifier) ||
           (key == Qt::Key_F10 && relevant == Qt::ShiftModifier);
}

bool MenuKeyFilter::openMenuOf(QWidget& target) {
    // A scroll area takes its menus in its viewport, where a right click lands.
    QWidget* receiver = &target;
    QPoint at = target.rect().center();
    if (auto* view = qobject_cast<QAbstractItemView*>(&target)) {
        receiver = view->viewport();
        const QRect current = view->visualRect(view->currentIndex());
        // Without a current row the menu opens near the top left corner.
        at = current.isValid() ? current.center() : QPoint(4, 4);
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(&target)) {
        receiver = area->viewport();
        const QRect cursor = target.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        at = cursor.isValid() ? cursor.center() : QPoint(4, 4);
    }
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, receiver->mapToGlobal(at));
    QApplication::sendEvent(receiver, &request);
    return request.isAccepted();
}

bool MenuKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Only the first delivery, to the focused control; its parents see the same key after it.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isMenuKey(key->key(), key->modifiers())) {
            // The key is consumed even when no menu opened.
            openMenuOf(*static_cast<QWidget*>(watched));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace talvik::ui
