/*
 * Runs the real right column against the simulated X-Changer and lets the controller's own scan
 * timer find each change. A test changes the cartridge or the device, lets the event loop run, and
 * then compares the widgets and the log. The window must be shown first, because a child widget of
 * a hidden window never counts as visible.
 */
#include "LinkFixture.h"

#include "link/CartPanel.h"
#include "support/TestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QtTest>

using namespace talvik;
using namespace talvik::ui::link;
using namespace talvik::ui::link::test;

namespace {

// What is done to the simulated device between ticks. The steps go through the test table as plain
// ints and are cast back in the test.
enum class Step { Insert64, Insert16, InsertPlain, Pull, Unplug, PlugIn };

// Converted to an image because QImage can be compared by content, while QPixmap has no such
// comparison.
QImage shownPicture(const QLabel* label) {
    return label->pixmap().toImage();
}

}  // namespace

// The panel as the scan timer leaves it: pictures, link icon and port label follow what is in
// the X-Changer, without anyone calling the tick by hand.
class LinkPanelTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheCartridgeThroughScanTicks_data();
    void followsTheCartridgeThroughScanTicks();
    void heldPollingLeavesThePanelAlone();
};

void LinkPanelTest::followsTheCartridgeThroughScanTicks_data() {
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("page");  // -1: no picture
    QTest::addColumn<bool>("lit");
    QTest::addColumn<QString>("logLine");  // the last line the change must have logged

    auto steps = [](std::initializer_list<Step> list) {
        QList<int> result;
        for (Step s : list) result << static_cast<int>(s);
        return result;
    };
    QTest::newRow("64 MBit card") << steps({Step::Insert64}) << int(CartPage::Flash64) << true
                                  << "64 MBit catridge inserted.";
    // A direct swap changes the picture but logs nothing new, so the last line is still the one
    // for the first card.
    QTest::newRow("swapped for 16 MBit")
        << steps({Step::Insert64, Step::Insert16}) << int(CartPage::Flash16) << true
        << "64 MBit catridge inserted.";
    QTest::newRow("plain cartridge")
        << steps({Step::InsertPlain}) << int(CartPage::Plain) << true << "X-Changer enabled.";
    // Pulling the cartridge hides the picture only: the link icon stays lit and no line is logged.
    QTest::newRow("cartridge pulled")
        << steps({Step::Insert64, Step::Pull}) << -1 << true << "64 MBit catridge inserted.";
    QTest::newRow("device unplugged")
        << steps({Step::Insert64, Step::Unplug}) << -1 << false << "X-Changer disabled.";
    // The card never left the slot, yet after the device returns it must be announced again;
    // otherwise the last line would be about the X-Changer.
    QTest::newRow("plugged in again")
        << steps({Step::Insert16, Step::Unplug, Step::PlugIn}) << int(CartPage::Flash16) << true
        << "16 MBit catridge inserted.";
}

void LinkPanelTest::followsTheCartridgeThroughScanTicks() {
    QFETCH(QList<int>, steps);
    QFETCH(int, page);
    QFETCH(bool, lit);
    QFETCH(QString, logLine);

    LinkWindow w;
    w.window.show();
    w.controller->startScanning();
    QSignalSpy ticks(&w.controller->scanTimer(), &QTimer::timeout);
    for (int step : steps) {
        switch (static_cast<Step>(step)) {
            case Step::Insert64:
                w.insert(link::sim::CartKind::Flash64M);
                break;
            case Step::Insert16:
                w.insert(link::sim::CartKind::Flash16M);
                break;
            case Step::InsertPlain:
                w.insert(link::sim::CartKind::PlainRom, talvik::test::makeRom({}));
                break;
            case Step::Pull:
                w.insert(link::sim::CartKind::None);
                break;
            case Step::Unplug:
                w.device.unplug();
                break;
            case Step::PlugIn:
                w.device.plugIn();
                break;
        }
        // A tick may already be inside its waits when the cartridge changes: wait for a few
        // whole ticks after it.
        ticks.clear();
        // Waiting this way runs the event loop, so the scan timer can fire. The count was reset
        // after the change, so earlier ticks do not help to reach three.
        QTRY_VERIFY(ticks.count() >= 3);
    }

    const QStackedWidget* pictures = w.column.cartPictures;
    QCOMPARE(pictures->isVisible(), page >= 0);
    // With page -1 the stack is hidden and its current index is not checked.
    if (page >= 0) QCOMPARE(pictures->currentIndex(), page);
    QCOMPARE(shownPicture(w.column.linkIcon), ui::linkPicture(lit).toImage());
    // The same port text is expected in each row, also with the device unplugged.
    QCOMPARE(w.column.portLabel->text(), QStringLiteral("$0378/EPP"));
    QCOMPARE(w.messagesLogged().last(), logLine);
    // Scanning must go on after an unplug, or plugging in again would go unnoticed.
    QVERIFY(w.controller->scanTimer().isActive());
}

void LinkPanelTest::heldPollingLeavesThePanelAlone() {
    LinkWindow w;
    w.window.show();
    w.insert(link::sim::CartKind::Flash4M);
    w.controller->startScanning();
    QTRY_VERIFY(w.column.cartPictures->isVisible());
    QCOMPARE(w.column.cartPictures->currentIndex(), int(CartPage::Flash4));

    w.app.pollingAllowed = false;
    // Taken after polling is held and before the cartridge is removed. An unchanged count after
    // the wait shows that the ticks did not touch the port.
    const std::uint64_t accesses = w.device.accessCount();
    w.insert(link::sim::CartKind::None);
    QTest::qWait(60);
    QCOMPARE(w.device.accessCount(), accesses);
    // The card is already gone, but the panel must keep the old picture because nothing has
    // looked.
    QVERIFY(w.column.cartPictures->isVisible());

    w.app.pollingAllowed = true;
    // Once polling is allowed again, the still running timer must find the empty slot without a
    // restart.
    QTRY_VERIFY(!w.column.cartPictures->isVisible());
}

QTEST_MAIN(LinkPanelTest)
#include "LinkPanelTest.moc"
