#pragma once

#include <QObject>
#include <QPointer>

class QFocusFrame;
class QWidget;

namespace talvik::ui {

// A ring in the highlight colour around whichever control of `window` has the keyboard focus,
// so that someone at the keyboard sees where the next key goes: the style's own focus marks are
// faint on tool buttons and missing on an empty grid.
class FocusRing final : public QObject {
    Q_OBJECT
public:
    explicit FocusRing(QWidget& window);

    // The control the ring is around; none while the focus is in another window.
    QWidget* around() const;

private:
    void follow(QWidget* now);

    QWidget& m_window;
    QPointer<QFocusFrame> m_frame;
};

}  // namespace talvik::ui
