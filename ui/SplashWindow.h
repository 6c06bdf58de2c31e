#pragma once

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace talvik::ui {

// The busy-state splash: a black, frameless, always-on-top banner. Each show starts from the
// plain banner; showProgress() uncovers the filled one from the left.
class SplashWindow final : public QWidget {
    Q_OBJECT
public:
    // `busy` tells whether the busy state still holds, for coming back to the top.
    explicit SplashWindow(std::function<bool()> busy);

    void showProgress(double fraction);
    // What is on screen, for looking at it without a display.
    const QImage& picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::function<bool()> m_busy;
    QImage m_plain;
    QImage m_filled;
    QImage m_picture;
    // How far the filled banner is uncovered since the last show; the scan reports every file,
    // and only a point further right changes the picture.
    int m_revealed = 0;
    // The part uncovered since the last repaint: the scan lets events run after every file, and
    // a repaint for each point would cost more than a screen can show.
    QRect m_unpainted;
    QTimer m_repaint;
};

}  // namespace talvik::ui
