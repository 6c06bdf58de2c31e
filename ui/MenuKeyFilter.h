#pragma once

#include <QObject>

class QWidget;

namespace talvik::ui {

// The menu key, and Shift+F10 for keyboards without one, open the focused control's menu at its
// current row (or text cursor), as a right click there would.
class MenuKeyFilter final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static bool isMenuKey(int key, Qt::KeyboardModifiers modifiers);
    // Sends `target` the context-menu request a keyboard makes; false when nothing took it.
    static bool openMenuOf(QWidget& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace talvik::ui
