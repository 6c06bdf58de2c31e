/*
 * Runs the whole shell in-process and checks what a start makes of the settings file and
 * arguments, and what a close leaves on disk. Most tests follow one path: write the ini text,
 * build a session over the throwaway home, start it, wait for ready, act on the window, close it
 * and read the values back through a separate IniSettingsStore. The wait for ready is needed
 * because start() returns before the deferred part is done.
 */
#include "app/IniSettingsStore.h"
#include "app/SettingsFile.h"
#include "app/SingleInstance.h"
#include "link/XChangerLink.h"
#include "multirom/MultiRomList.h"
#include "support/TestSupport.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/OptionsWiring.h"
#include "ui/ShellSession.h"
#include "ui/SplashWindow.h"
#include "ui/link/LinkController.h"
#include "ui/options/OptionsDialog.h"

#include "support/TestSupport.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/ui/ThrowawayHome.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

#include <QtTest>

using talvik::ui::ShellSession;

// Whole runs of the shell over a throwaway home: start, deferred start, close.
class ShellSessionTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so no settings, logs or lists carry
    // over. Assigning the new home destroys the one before it.
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
    }

    // The stored numbers are hexadecimal: top 0x32 is 50, left 0x3c is 60, height 0x1f4 is 500 and
    // width 0x2bc is 700. Those four have to come back unchanged, as storing the maximised size
    // would leave nothing to restore the window to.
    void closingMaximisedKeepsTheLastNormalPlacement() {
        m_home->writeSettings(
            "[TALVIK]\n\"top\"=dword:00000032\n\"left\"=dword:0000003c\n"
            "\"height\"=dword:000001f4\n\"width\"=dword:000002bc\n");
        {
            ShellSession session = m_home->session();
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            QCOMPARE(session.window().size(), QSize(700, 500));
            session.window().showMaximized();
            // A window system may apply the maximised state later, so the close waits for it;
            // closing sooner could store maximized as 0.
            QTRY_VERIFY(session.window().isMaximized());
            session.window().close();
        }
        talvik::IniSettingsStore stored(m_home->paths().settingsFile());
        const QString key = talvik::mainKey();
        QCOMPARE(stored.integerValue(key, "maximized"), std::optional<std::int32_t>(1));
        QCOMPARE(stored.integerValue(key, "top"), std::optional<std::int32_t>(50));
        QCOMPARE(stored.integerValue(key, "left"), std::optional<std::int32_t>(60));
        QCOMPARE(stored.integerValue(key, "height"), std::optional<std::int32_t>(500));
        QCOMPARE(stored.integerValue(key, "width"), std::optional<std::int32_t>(700));
    }

    void closingNormalStoresWindowAndSplitter() {
        ShellSession session = m_home->session();
        session.start();
        QTRY_VERIFY(session.state().ready);
        session.window().setUpperTabsHeight(250);
        // The session lives on to the end of this test, so the values must be in the file by the
        // time close() returns.
        session.window().close();
        talvik::IniSettingsStore stored(m_home->paths().settingsFile());
        const QString key = talvik::mainKey();
        QCOMPARE(stored.integerValue(key, "maximized"), std::optional<std::int32_t>(0));
        QCOMPARE(stored.integerValue(key, "SplitHeight"), std::optional<std::int32_t>(250));
        QCOMPARE(stored.integerValue(key, "width"),
                 std::optional<std::int32_t>(session.window().width()));
        QVERIFY(stored.integerValue(talvik::columnWidthsKey(), "StringGrid2_1").has_value());
    }

    // SplitHeight 0xc8 is 200 and the width stored for SortGrid1_2 is 0x4d, 77. The part of the
    // key before the underscore is the grid's object name and the number after it the section
    // index, so the 77 must turn up at section 2.
    void storedPlacementAndSplitHeightAreApplied() {
        m_home->writeSettings(
            "[TALVIK]\n\"height\"=dword:000001f4\n\"width\"=dword:000002bc\n"
            "\"SplitHeight\"=dword:000000c8\n"
            "[TALVIK\\ColumnWidths]\n\"SortGrid1_2\"=dword:0000004d\n");
        ShellSession session = m_home->session();
        session.start();
        QTRY_VERIFY(session.state().ready);
        QCOMPARE(session.window().upperTabsHeight(), 200);
        auto* grid = session.window().findChild<QTableView*>(QStringLiteral("SortGrid1"));
        QCOMPARE(grid->horizontalHeader()->sectionSize(2), 77);
    }

    // Stored on a larger screen, or beside one that is gone: the window and the options dialog
    // come up within the screen there is.
    void aStoredPlaceOffTheScreenIsClampedToIt() {
        // Top 0x1388 is 5000, left 0xfffff448 is -3000 read as a signed 32-bit number, and the
        // size is 3000 by 2500. The options dialog is stored at 9000,9000.
        m_home->writeSettings(
            "[TALVIK]\n\"top\"=dword:00001388\n\"left\"=dword:fffff448\n"
            "\"height\"=dword:000009c4\n\"width\"=dword:00000bb8\n"
            "\"OptionsTop\"=dword:00002328\n\"OptionsLeft\"=dword:00002328\n");
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        const QRect screen = session.window().screen()->availableGeometry();
        const QRect placed(session.window().pos(), session.window().size());
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(placed.x())
                                                         .arg(placed.y())
                                                         .arg(placed.width())
                                                         .arg(placed.height())));
        // A stored size too large for the screen shrinks to the available area, but not below the
        // window's minimum. With 1920 by 1040 available and a smaller minimum, 3000 by 2500
        // becomes 1920 by 1040.
        QCOMPARE(session.window().size(), screen.size().expandedTo(session.window().minimumSize()));
        session.window().rightColumn().options->click();
        QWidget& options = session.options().dialog();
        QVERIFY(options.isVisible());
        QVERIFY(screen.contains(QRect(options.pos(), options.size())));
    }

    // A list opened from the file manager while the program runs: the later start gives way and
    // the running window loads the list.
    void aListHandedToALaterStartOpensInTheFirst() {
        const QString rom = m_home->filePath(QStringLiteral("games/handed.gb"));
        talvik::test::writeFile(rom, talvik::test::makeTitledRom("HANDED", 4));
        const QString list = m_home->filePath(QStringLiteral("lists/my list.tmr"));
        talvik::test::writeFile(
            list, "TALVIK v1.0 MultiROM-List\r\n!!! Do not modify !!!\r\n1\r\nHANDED\r\n" +
                      rom.toUtf8() +
                      "\r\nABCD\r\n12\r\nNo\r\nNo\r\n0.5\r\n-\r\n\r\n65536\r\n0\r\n\r\n"
                      "\r\n\r\n\r\n");
        ShellSession session = m_home->session();
        session.answerLaterStarts(m_home->guard());
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        // An empty list here proves that the entry counted later came from the hand-over and not
        // from the start.
        QCOMPARE(session.multiRomTab().entries().count(), 0);

        talvik::SingleInstance later(
            talvik::SingleInstance::keyFor(QStringLiteral("TALVIK"), m_home->path()));
        // The path is set before the check, which is the step that meets the running instance.
        // True means that one was found, so a real later start would give way here.
        later.handOverListFile(list);
        QVERIFY(later.checkSingleInstance(true));
        // The running session takes the path in its event loop, so the entry appears only after a
        // wait. Entry rows count from 1 in cell().
        QTRY_COMPARE(session.multiRomTab().entries().count(), 1);
        QCOMPARE(session.multiRomTab().entries().cell(1, talvik::library::Column::File), rom);
    }

    // Each row gives the number expected in the file after the close. The file starts with
    // portaddr 0x123, so the first two rows show it overwritten and the last shows it kept. The
    // user port is hexadecimal text, so "$2bc" has to end up as 700.
    void portaddrIsThePortInUseAtTheClose_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("stored");
        QTest::newRow("port 2") << QByteArray("\"ScanMethod\"=dword:00000003\n") << QStringList()
                                << 0x278;
        QTest::newRow("user port") << QByteArray(
                                          "\"ScanMethod\"=dword:00000004\n"
                                          "\"UserPort\"=\"$2bc\"\n")
                                   << QStringList() << 0x2BC;
        // A port named on the command line is a one-off: the stored hint stays.
        QTest::newRow("named on the command line") << QByteArray("\"ScanMethod\"=dword:00000003\n")
                                                   << QStringList{"--simulate=HOME/cart"} << 0x123;
    }
    void portaddrIsThePortInUseAtTheClose() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, arguments);
        QFETCH(int, stored);
        // Qt Test builds the rows before init() has made this run's home, so they carry the
        // placeholder HOME; "--simulate=HOME/cart" gets the real path only here.
        arguments.replaceInStrings(QStringLiteral("HOME"), m_home->path());
        m_home->writeSettings("[TALVIK]\n\"portaddr\"=dword:00000123\n" + settings);
        {
            ShellSession session = m_home->session(arguments);
            session.start();
            QTRY_VERIFY(session.state().ready);
            session.window().close();
        }
        talvik::IniSettingsStore written(m_home->paths().settingsFile());
        QCOMPARE(written.integerValue(talvik::mainKey(), "portaddr"),
                 std::optional<std::int32_t>(stored));
    }

    void startWithoutSearchDirsShowsNoSplashButUnlocks_data() {
        QTest::addColumn<QByteArray>("searchDirs");
        QTest::addColumn<bool>("busyWhileStarting");
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("one") << QByteArray(
                                    "[TALVIK\\SearchDirs]\n\"NrSearchDirs\"=dword:00000001\n"
                                    "\"SearchDir1\"=\"/nowhere\"\n")
                             << true;
    }
    void startWithoutSearchDirsShowsNoSplashButUnlocks() {
        QFETCH(QByteArray, searchDirs);
        QFETCH(bool, busyWhileStarting);
        if (!searchDirs.isEmpty()) m_home->writeSettings(searchDirs);
        ShellSession session = m_home->session();
        // Stays empty if the scan hook is never called, so the comparison below fails in that case
        // instead of taking it for a hidden splash.
        std::optional<bool> splashDuringScan;
        // Has to be set before the start that calls it. It looks at the splash while the scan
        // would run, since by ready the splash is hidden in both rows.
        session.startup().hooks().scanSearchDirs = [&](bool) {
            splashDuringScan = session.window().splash().isVisible();
        };
        session.start();
        QTRY_VERIFY(session.state().ready);
        QCOMPARE(splashDuringScan, std::optional<bool>(busyWhileStarting));
        QVERIFY(!session.window().splash().isVisible());
        QVERIFY(session.window().filesAccepted());
        // The "Doctor GB" group, whose drops the link takes, follows the window's lock.
        QVERIFY(session.linkController().drops().accepting());
        session.window().lockControls();
        QVERIFY(!session.linkController().drops().accepting());
        session.window().unlockControls();
        QVERIFY(session.linkController().drops().accepting());
    }

    // The file is written while the window runs, so a benchmark can watch it from outside.
    void logFileHoldsEveryLineWhileTheWindowRuns() {
        QTemporaryDir roms;
        talvik::test::writeFile(roms.filePath(QStringLiteral("a.gb")),
                                talvik::test::makeTitledRom("ALFA", 1));
        m_home->writeSettings(talvik::ui::test::oneSearchDirSection(roms.path()));
        const QString path = m_home->filePath(QStringLiteral("run.log"));
        ShellSession session = m_home->session({QStringLiteral("--log-file"), path});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        // Read before the close, so the lines must already be in the file. Each ends in CRLF, so
        // the split leaves an empty string at the end, which the -1 below skips: 12 lines give 13
        // strings, and a pane holding 11 is compared with those from index 13 - 1 - 11 = 1.
        const QStringList written =
            QString::fromUtf8(talvik::test::readFile(path)).split(QStringLiteral("\r\n"));
        QVERIFY2(talvik::test::logMessages(written).contains(
                     QStringLiteral("Scanning complete ... 1 ROMs found.")),
                 qPrintable(written.join('\n')));
        // The pane dropped the first line at the first show; the file has every line.
        QCOMPARE(written.mid(written.size() - 1 - session.log().lines().size(),
                             session.log().lines().size()),
                 session.log().lines());
        session.window().close();
    }

    // The log path is the home folder itself, and a folder cannot be opened for writing as a file,
    // so opening the log fails although the path exists. The start must still succeed.
    void logFileThatCannotBeWrittenIsToldInABox() {
        // In place before the session starts, because a message box waits for an answer and nobody
        // is there to click.
        talvik::test::MessageBoxAnswerer answerer(QMessageBox::Ok);
        ShellSession session = m_home->session({QStringLiteral("--log-file=") + m_home->path()});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QTRY_VERIFY2(answerer.answered(), qPrintable(answerer.failure()));
        const QString text = answerer.texts.value(0);
        QVERIFY2(text.startsWith(QStringLiteral("The log cannot be written to a file: ") +
                                 m_home->path() + QStringLiteral(": ")),
                 qPrintable(text));
        QVERIFY(talvik::test::logMessages(session.log().lines())
                    .contains(QStringLiteral("WARNING: ") + text));
        session.window().close();
    }

    // The start makes the program folder the working folder; a list, a simulator folder, a
    // trace file and a log file named relative to the folder the user started in are still
    // taken from there.
    void argumentsNamedRelativelyAreTakenWhereTheUserStarted() {
        const QString start = m_home->filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(start));
        // The list takes any file that exists.
        const QByteArray rom(32768, '\0');
        const QString game = start + QStringLiteral("/game.gb");
        QFile gameFile(game);
        QVERIFY(gameFile.open(QIODevice::WriteOnly) && gameFile.write(rom) == rom.size());
        gameFile.close();
        QFile list(start + QStringLiteral("/list.tmr"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("TALVIK v1.0 MultiROM-List\r\n!!! Do not modify !!!\r\n1\r\nGAME\r\n" +
                   game.toUtf8() +
                   "\r\n0000\r\n00\r\nNo\r\nNo\r\n0.25\r\n-\r\nNo\r\n32768\r\n0\r\n"
                   "\r\n\r\n\r\n\r\n");
        list.close();

        // The working folder belongs to the whole process, so it is saved here and put back after
        // the session; otherwise later tests would run from the folder the session chose.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(start));
        {
            ShellSession session =
                m_home->session({QStringLiteral("list.tmr"), QStringLiteral("--simulate=vc"),
                                 QStringLiteral("--trace"), QStringLiteral("t.txt"),
                                 QStringLiteral("--log-file"), QStringLiteral("run.log")});
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            // Without this move the relative names would come out right by themselves and the test
            // would prove nothing. Canonical paths keep a symbolic link in the temporary path from
            // looking like a different folder.
            QVERIFY(QDir::current().canonicalPath() != QDir(start).canonicalPath());
            QCOMPARE(session.multiRomTab().list().count(), 1);
            QTRY_VERIFY(session.xChanger().enabled());
            session.window().close();
        }
        QDir::setCurrent(before);
        // The test made none of these three itself, so finding them here shows that the run
        // resolved the names against the start folder.
        QVERIFY(QFileInfo(start + QStringLiteral("/vc")).isDir());
        QVERIFY(QFileInfo(start + QStringLiteral("/t.txt")).size() > 0);
        QVERIFY(QFileInfo(start + QStringLiteral("/run.log")).size() > 0);
        QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("vc"))));
        QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("t.txt"))));
    }
};

QTEST_MAIN(ShellSessionTest)
#include "ShellSessionTest.moc"
