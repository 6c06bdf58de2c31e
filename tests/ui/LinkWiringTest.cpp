/*
 * Runs the real window against a cartridge that is simulated in a folder, from the command line
 * argument to what the user sees. Most tests make the cartridge first, start a session that names
 * its folder, and wait until the scan timer has found it; then they look at the pictures, the
 * MultiROM space, the SRAM tab or the flashed file. Others ask for a port that cannot be had, or
 * for the virtual cartridge that stands in for a missing port, and check the message box, the log
 * and the window. Message boxes are answered by a helper that must exist before the start.
 */
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "link/Ieee1284Backend.h"
#include "link/XChangerLink.h"
#include "link/sim/CartridgeFolder.h"
#include "multirom/MultiRomList.h"
#include "support/TestSupport.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/link/LinkController.h"

#include "tests/ui/ThrowawayHome.h"
#include "tests/ui/sram/SramTab.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <functional>

using talvik::ui::ShellSession;

// The real window over the simulated X-Changer, started as `talvik --simulate=DIR`.
class LinkWiringTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;

    // Lies inside the home, so each test and data row begins without a cartridge.
    QString cartDir() const { return m_home->filePath(QStringLiteral("cart")); }

    // Call it before the session is made, since the session is given this folder as its port. A
    // failed check leaves only this helper, and the test goes on.
    void makeCartridge(talvik::link::sim::CartKind kind) {
        QVERIFY(QDir().mkpath(cartDir()));
        QString error;
        QVERIFY2(talvik::link::sim::CartridgeFolder(cartDir()).create(kind, {}, {}, &error),
                 qPrintable(error));
    }

    // Where the port is real, the named ports must not be there or must not open.
    static bool aParallelPortOpens() {
        talvik::SteadyTickSource ticks;
        talvik::NullEventPump pump;
        talvik::Log log(ticks, pump);
        talvik::link::Ieee1284Backend ports(log);
        // Covers the ports the data rows ask for as lpt2, 0x3bc and 0x1230, and the first BIOS
        // port as well. A base of 0 means the BIOS lists no such port and is passed over.
        for (const std::uint16_t base : {ports.biosPortBase(1), ports.biosPortBase(2),
                                         std::uint16_t(0x3BC), std::uint16_t(0x1230)})
            if (base != 0 && ports.openNow(base, nullptr)) return true;
        return false;
    }

private Q_SLOTS:
    // The interval is written in hexadecimal, so 64 stands for 100. A test that needs other
    // settings writes them again before it makes its session.
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
        // A quick scan, so the X-Changer is found soon after the start.
        m_home->writeSettings("[TALVIK]\n\"ScanInterval\"=dword:00000064\n");
    }

    // Each row ties a kind of cartridge to the index of its picture and its size in MBit, for
    // example 16 MBit to picture 2.
    void scanTickFindsTheSimulatedCartridge_data() {
        QTest::addColumn<talvik::link::sim::CartKind>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mbit");
        QTest::newRow("4 MBit") << talvik::link::sim::CartKind::Flash4M << 1 << 4;
        QTest::newRow("16 MBit") << talvik::link::sim::CartKind::Flash16M << 2 << 16;
        QTest::newRow("64 MBit") << talvik::link::sim::CartKind::Flash64M << 3 << 64;
    }

    void scanTickFindsTheSimulatedCartridge() {
        QFETCH(talvik::link::sim::CartKind, kind);
        QFETCH(int, page);
        QFETCH(int, mbit);
        makeCartridge(kind);
        ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QVERIFY(session.linkController().scanTimer().isActive());

        const talvik::ui::RightColumn& right = session.window().rightColumn();
        // The cartridge is found by a timer tick, not by start(), so the test has to wait for it
        // even though the session is ready.
        QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);
        QTRY_COMPARE(right.cartPictures->currentIndex(), page);
        // isVisibleTo() asks whether the pictures would show if the window did, so the result does
        // not depend on the window being on screen.
        QVERIFY(right.cartPictures->isVisibleTo(&session.window()));
        // The values of the flash type are the sizes in MBit, which lets one number check both the
        // type and the list's space display.
        QCOMPARE(static_cast<int>(session.xChanger().flashType()), mbit);
        QTRY_COMPARE(static_cast<int>(session.multiRomTab().list().spaceDisplay().cartSizeMbit),
                     mbit);
        session.window().close();
    }

    // A start that takes long (a big library scan lets events run) may let the scan timer find
    // the cartridge before the program is ready, when a tick leaves the accounting alone. The
    // end of the start must measure the list against that cartridge, or "Flash MultiROM" would
    // refuse a list that fits until the next tick.
    void cartridgeFoundBeforeTheStartEndedIsMeasuredAgainstAtOnce() {
        makeCartridge(talvik::link::sim::CartKind::Flash4M);
        // No timer tick during the start: the test's own tick stands for it.
        m_home->writeSettings("[TALVIK]\n\"ScanInterval\"=dword:0000ea60\n");
        // The session must exist before its hook can be replaced, and the hook must be replaced
        // before start().
        ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
        talvik::ui::MainWindow& window = session.window();
        // The original step is kept, because the replacement below has to call it for the session
        // to become ready.
        const std::function<void()> deferredStart = window.onDeferredStart;
        // The starting values are ones that fail the checks, so a hook that never ran could not
        // pass unnoticed.
        bool enabledBeforeReady = false;
        int mbitAtReady = -1;
        bool fitsAtReady = false;
        window.onDeferredStart = [&] {
            // Ticking before the original step puts the find ahead of readiness. The next line
            // records that this order really came about.
            session.xChanger().scanTick();
            enabledBeforeReady = session.xChanger().enabled() && !session.state().ready;
            deferredStart();
            // Read as soon as the step returns, before control goes back to the event loop, so a
            // later tick cannot have done the measuring.
            const talvik::multirom::MultiRomList& list = session.multiRomTab().list();
            mbitAtReady = list.spaceDisplay().cartSizeMbit;
            fitsAtReady = list.RomFits();
        };
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QVERIFY(enabledBeforeReady);
        QCOMPARE(mbitAtReady, 4);
        QVERIFY(fitsAtReady);
        session.window().close();
    }

    void showingTheSramTabListsTheFlashedGamesWithSaves() {
        makeCartridge(talvik::link::sim::CartKind::Flash16M);
        QByteArray rom = talvik::ui::sram::test::multiRomImage(
            {{"TETRIS", 0, 0}, {"ZELDA", 1, 0}, {"POKEMON", 4, 4}});
        // Fills the image with 0xFF, the value of erased flash, up to 2 MiB, which is the 16 MBit
        // of this cartridge.
        rom.append(QByteArray(2 * 1024 * 1024 - rom.size(), '\xFF'));
        // Replaces the cartridge's ROM file after the cartridge is made and before the session
        // opens it.
        talvik::test::writeFile(
            QDir(cartDir()).filePath(QLatin1String(talvik::link::sim::CartridgeFolder::kRomFile)),
            rom);
        ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);

        const talvik::ui::UpperTabs& upper = session.window().upperTabs();
        const QAbstractItemModel* model = upper.sramGrid->model();
        // Reads the model again at each call and joins the cells into one string, so a title can
        // be looked for without knowing its row or column.
        auto shownText = [model] {
            QStringList cells;
            for (int row = 0; row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    cells << model->index(row, column).data().toString();
            return cells.join(QLatin1Char('|'));
        };
        // Scan ticks read the cartridge's games only while the tab is shown.
        QTest::qWait(300);
        QVERIFY(!shownText().contains(QStringLiteral("ZELDA")));
        upper.tabs->setCurrentIndex(static_cast<int>(talvik::ui::UpperTab::Sram));
        QTRY_VERIFY_WITH_TIMEOUT(shownText().contains(QStringLiteral("ZELDA")), 10000);
        QVERIFY2(shownText().contains(QStringLiteral("POKEMON")), qPrintable(shownText()));
        // Comes after ZELDA has appeared, so it cannot pass on a grid that is still empty. TETRIS
        // is the entry made with two zeros.
        QVERIFY2(!shownText().contains(QStringLiteral("TETRIS")), qPrintable(shownText()));
        session.window().close();
    }

    void aRomDroppedOnTheDoctorGbGroupIsFlashedAndKeptInTheCartridge() {
        makeCartridge(talvik::link::sim::CartKind::Flash16M);
        talvik::test::RomSpec spec;
        spec.title = "DROPPED";
        const QString romPath = m_home->filePath(QStringLiteral("dropped.gb"));
        talvik::test::writeFile(romPath, talvik::test::makeRom(spec));
        {
            // The block ends the session before the cartridge's file is read back.
            ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            // The drop is sent only once the cartridge is there to be flashed.
            QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);

            QGroupBox* group = session.window().rightColumn().doctorGb;
            // Both events keep only a pointer to this object, so it has to outlive them.
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(romPath)});
            // The events are sent straight to the group, without a real drag. The enter event goes
            // first, as in a real drag, and must be accepted.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(group, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(group, &drop);
            // The log line marks the end of the flashing. Closing the window earlier could cut it
            // short.
            QTRY_VERIFY_WITH_TIMEOUT(
                session.log().lines().join('\n').contains(QStringLiteral("flashed OK")), 20000);
            session.window().close();
        }
        const QByteArray flashed = talvik::test::readFile(
            QDir(cartDir()).filePath(QLatin1String(talvik::link::sim::CartridgeFolder::kRomFile)));
        // The title sits at 0x134 of the file itself, so the ROM was written to the very start of
        // the cartridge. Seven bytes are the length of "DROPPED".
        QCOMPARE(flashed.mid(0x134, 7), QByteArray("DROPPED"));
    }

    // Qt Test calls this before init(), when the home for the row does not exist yet, so its path
    // is left as %1 and filled in by the test. The rows use both "--port X" and "--port=X".
    void portThatCannotBeHadIsToldInABoxAndLeavesTheConfiguredPorts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("simulator folder is a file")
            << QStringList{QStringLiteral("--simulate=%1/not-a-folder")}
            << QStringLiteral("not-a-folder");
        QTest::newRow("LPT that cannot be opened")
            << QStringList{"--port", "lpt2"} << QStringLiteral("cannot open the parallel port");
        QTest::newRow("address that cannot be opened")
            << QStringList{"--port=0x3bc"} << QStringLiteral(" at $03BC: ");
        QTest::newRow("no port at the address")
            << QStringList{"--port", "0x1230"} << QStringLiteral("address $1230");
        QTest::newRow("no such device")
            << QStringList{"--port", "/dev/parport7"} << QStringLiteral("/dev/parport7");
        QTest::newRow("unknown port")
            << QStringList{"--port", "lpt9"} << QStringLiteral("unknown port 'lpt9'");
        QTest::newRow("two ports")
            << QStringList{"--simulate", "--port", "auto"} << QStringLiteral("two ports");
    }

    void portThatCannotBeHadIsToldInABoxAndLeavesTheConfiguredPorts() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        // On a machine with such a port, some rows would open it and no box would appear.
        if (aParallelPortOpens()) QSKIP("this machine has a parallel port that opens");
        // A plain file where the simulator expects a folder. It is written for each row, though
        // only the first one names it.
        talvik::test::writeFile(m_home->filePath(QStringLiteral("not-a-folder")), "x");
        for (QString& argument : arguments)
            if (argument.contains(QLatin1String("%1"))) argument = argument.arg(m_home->path());

        // Must exist before start(), because a modal box waits for an answer. Repeat::Every makes
        // it answer further boxes too, so a second one is counted and does not hang the test.
        talvik::test::MessageBoxAnswerer answerer(QMessageBox::Ok,
                                                  talvik::test::DialogAnswerer::Repeat::Every);
        const QStringList& boxes = answerer.texts;
        ShellSession session = m_home->session(arguments);
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QTRY_COMPARE(boxes.size(), 1);
        QVERIFY2(answerer.answered(), qPrintable(answerer.failure()));
        const QString& text = boxes.first();
        QVERIFY2(text.startsWith(QStringLiteral("The cartridge link cannot be started as asked: ")),
                 qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral(". The ports of the settings are searched instead.")));
        // The log must hold the same text as the box, with the warning prefix before it.
        QVERIFY(talvik::test::logMessages(session.log().lines())
                    .contains(QStringLiteral("WARNING: ") + text));
        QVERIFY(!session.xChanger().enabled());
        // A second box could come late, so the count is checked again after a short wait.
        QTest::qWait(50);
        QCOMPARE(boxes.size(), 1);
        session.window().close();
    }

    void missingPortStartsTheVirtualCartridgeInTheDataFolderAndSaysSo() {
        const QString dir = m_home->paths().programDir() + QStringLiteral("virtual-cartridge");
        // Both passes use the same home, as init() runs once for the whole test. The first has to
        // make the cartridge and the second finds it in place.
        for (const bool firstTime : {true, false}) {
            talvik::test::MessageBoxAnswerer boxes(QMessageBox::Ok,
                                                   talvik::test::DialogAnswerer::Repeat::Every);
            ShellSession session = m_home->session({QStringLiteral("--simulate-without-port")});
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);
            const QStringList logged = talvik::test::logMessages(session.log().lines());
            QVERIFY2(logged.contains(QStringLiteral("Virtual cartridge in ") +
                                     QDir::toNativeSeparators(dir) +
                                     QStringLiteral(": no parallel port found.")),
                     qPrintable(logged.join(QLatin1Char('\n'))));
            QCOMPARE(static_cast<int>(session.xChanger().flashType()), 64);
            // Only the run that made the cartridge says so in a box.
            if (firstTime) {
                QTRY_COMPARE(boxes.texts.size(), 1);
                QVERIFY(boxes.texts[0].startsWith(
                    QStringLiteral("No parallel port could be opened, so TALVIK works with a "
                                   "virtual cartridge, made for it in ") +
                    QDir::toNativeSeparators(dir) + QLatin1Char('.')));
            } else {
                // There is nothing to wait for when no box is expected, so a short pause gives an
                // unwanted one time to appear.
                QTest::qWait(50);
                QVERIFY(boxes.texts.isEmpty());
            }
            // The panel and the title say it too.
            auto* label =
                session.window().findChild<QLabel*>(QStringLiteral("VirtualCartridgeLabel"));
            // The pointer is tested first because findChild() returns null when there is no such
            // label.
            QVERIFY(label && label->isVisible());
            QVERIFY(label->text().startsWith(QStringLiteral("Virtual cartridge\n")));
            QCOMPARE(label->toolTip(), QStringLiteral("No X-Changer: the cartridge is simulated "
                                                      "and kept in ") +
                                           QDir::toNativeSeparators(dir));
            QVERIFY(session.window().windowTitle().endsWith(
                QStringLiteral(" - virtual cartridge in ") + QDir::toNativeSeparators(dir)));
            session.window().close();
            session.end();
            // Checked in both passes: the cartridge must be on disk after the first session and
            // must outlast the second.
            QVERIFY(QFileInfo::exists(dir + QStringLiteral("/cartridge.txt")));
        }
    }

    // The counterpart to the failing ports: once the simulated cartridge is found, no modal box
    // may be open. No answerer is set up, so a box would stay open and be noticed.
    void portThatOpensShowsNoBox() {
        makeCartridge(talvik::link::sim::CartKind::Flash4M);
        ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);
        QVERIFY(!QApplication::activeModalWidget());
        session.window().close();
    }
};

// Makes a main() that runs the private slots as tests, with a QApplication for the widgets.
QTEST_MAIN(LinkWiringTest)
#include "LinkWiringTest.moc"
