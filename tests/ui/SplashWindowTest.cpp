/*
 * Compares the splash banner pixel by pixel with its two pictures, plain and filled, and checks
 * its window flags, repaint rate and key handling. Showing the window starts from the plain
 * picture, and a progress report uncovers the filled one up to that share of the width. A last
 * test covers the filter strings of file dialogs.
 */
#include "ui/Pictures.h"
#include "ui/QtPorts.h"
#include "ui/SplashWindow.h"

#include <QKeyEvent>
#include <QtTest>

using talvik::ui::SplashWindow;

class SplashWindowTest final : public QObject {
    Q_OBJECT

    bool m_busy = true;

private Q_SLOTS:
    // The opaque attribute tells Qt not to clear the window before a paint, so the banner has to
    // cover its whole area itself.
    void isABlackFramelessBannerOnTop() {
        SplashWindow splash([this] { return m_busy; });
        QCOMPARE(splash.size(), QSize(625, 75));
        const Qt::WindowFlags flags = splash.windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(splash.testAttribute(Qt::WA_OpaquePaintEvent));
        QCOMPARE(splash.picture().pixelColor(0, 0), QColor(Qt::black));
    }

    // The banner is 625 pixels wide, so 0.5 uncovers about 312: column 300 shows the filled
    // picture and 400 still the plain one. At 0.7 the edge is near 437 and both are filled.
    void progressUncoversTheFilledBannerFromTheLeft() {
        const QImage plain = talvik::ui::bannerPicture(false);
        const QImage filled = talvik::ui::bannerPicture(true);
        // Pick a row where the two versions differ: inside the progress bar.
        int row = -1;
        for (int y = 0; y < plain.height() && row < 0; ++y)
            if (plain.pixel(300, y) != filled.pixel(300, y)) row = y;
        QVERIFY(row >= 0);

        SplashWindow splash([this] { return m_busy; });
        splash.show();
        splash.showProgress(0.5);
        QCOMPARE(splash.picture().pixel(300, row), filled.pixel(300, row));
        QCOMPARE(splash.picture().pixel(400, row), plain.pixel(400, row));
        // Further on, the strip between the two points is uncovered as well.
        splash.showProgress(0.7);
        QCOMPARE(splash.picture().pixel(400, row), filled.pixel(400, row));
        QCOMPARE(splash.picture().pixel(300, row), filled.pixel(300, row));

        // Showing it again starts from the plain banner.
        splash.hide();
        splash.show();
        QCOMPARE(splash.picture().pixel(300, row), plain.pixel(300, row));
        splash.showProgress(1.0);
        QCOMPARE(splash.picture(), filled);
    }

    // A scan reports after every file and lets events run: the banner is repainted a few times
    // a second, not for every point, and what was uncovered last is on screen in the end.
    void repaintsAtScreenPaceAndEndsWithTheWholeProgress() {
        SplashWindow splash([this] { return m_busy; });
        splash.show();
        // The first paints belong to the show; waiting for the window and emptying the event queue
        // before the filter goes in keeps them out of the count.
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        struct PaintCounter final : QObject {
            int paints = 0;
            QRegion painted;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint) {
                    ++paints;
                    painted += static_cast<QPaintEvent*>(event)->region();
                }
                return false;
            }
        } counter;
        QCoreApplication::processEvents();
        splash.installEventFilter(&counter);
        QElapsedTimer clock;
        clock.start();
        for (int step = 1; step <= 600; ++step) {
            splash.showProgress(step / 600.0);
            QCoreApplication::processEvents();
        }
        const qint64 took = clock.elapsed();
        // The last repaint may come after the loop, so this waits until the two rightmost columns
        // have been painted.
        QTRY_VERIFY(counter.painted.contains(QRect(splash.width() - 2, 0, 2, splash.height())));
        // Allows one paint per 16 ms and three more: a loop of 160 ms may paint at most 13 times
        // for its 600 reports.
        QVERIFY2(counter.paints <= took / 16 + 3,
                 qPrintable(QStringLiteral("%1 paints in %2 ms").arg(counter.paints).arg(took)));
    }

    // QWidget ignores a key it does not use, which would pass it on to a parent; an event still
    // accepted means the splash kept it.
    void swallowsKeys() {
        SplashWindow splash([this] { return m_busy; });
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&splash, &press);
        QVERIFY(press.isAccepted());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&splash, &enter);
        QVERIFY(enter.isAccepted());
    }

    void dialogFiltersBecomeQtFilters() {
        QCOMPARE(talvik::ui::toQtFilter(QStringLiteral(
                     "LOG-Files (*.log)|*.log|Text-files (*.txt)|*.txt|All files (*.*)|*.*")),
                 QStringLiteral("LOG-Files (*.log);;Text-files (*.txt);;All files (*.*)"));
        // A description without its pattern gets it added in brackets, with blanks for the
        // semicolons; the three descriptions above already carry theirs and stay as they are.
        QCOMPARE(talvik::ui::toQtFilter(QStringLiteral("ROM files|*.gb;*.gbc")),
                 QStringLiteral("ROM files (*.gb *.gbc)"));
        QCOMPARE(talvik::ui::toQtFilter(QString()), QString());
    }
};

QTEST_MAIN(SplashWindowTest)
#include "SplashWindowTest.moc"
