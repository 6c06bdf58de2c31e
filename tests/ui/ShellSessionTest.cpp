#include "app/IniSettingsStore.h"
#include "app/SettingsFile.h"
#include "link/XChangerLink.h"
#include "multirom/MultiRomList.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/SplashWindow.h"

#include "support/TestSupport.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/ui/ThrowawayHome.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>

#include <QtTest>

using talvik::ui::ShellSession;

// Whole runs of the shell over a throwaway home: start, deferred start, close.
class ShellSessionTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::test::ThrowawayHome> m_home;

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<talvik::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
    }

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
        session.window().close();
        talvik::IniSettingsStore stored(m_home->paths().settingsFile());
        const QString key = talvik::mainKey();
        QCOMPARE(stored.integerValue(key, "maximized"), std::optional<std::int32_t>(0));
        QCOMPARE(stored.integerValue(key, "SplitHeight"), std::optional<std::int32_t>(250));
        QCOMPARE(stored.integerValue(key, "width"),
                 std::optional<std::int32_t>(session.window().width()));
        QVERIFY(stored.integerValue(talvik::columnWidthsKey(), "StringGrid2_1").has_value());
    }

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
        std::optional<bool> splashDuringScan;
        session.startup().hooks().scanSearchDirs = [&](bool) {
            splashDuringScan = session.window().splash().isVisible();
        };
        session.start();
        QTRY_VERIFY(session.state().ready);
        QCOMPARE(splashDuringScan, std::optional<bool>(busyWhileStarting));
        QVERIFY(!session.window().splash().isVisible());
        for (QWidget* target :
             {session.window().compactStrip().root, session.window().lowerTabs().multiRomPage,
              static_cast<QWidget*>(session.window().rightColumn().doctorGb)})
            QVERIFY(target->isEnabledTo(&session.window()));
    }

    // The file is written while the window runs, so a benchmark can watch it from outside.
    void logFileHoldsEveryLineWhileTheWindowRuns() {
        QTemporaryDir roms;
        talvik::test::writeFile(roms.filePath(QStringLiteral("a.gb")),
                                talvik::test::makeTitledRom("ALFA", 1));
        m_home->writeSettings(talvik::test::oneSearchDirSection(roms.path()));
        const QString path = m_home->filePath(QStringLiteral("run.log"));
        ShellSession session = m_home->session({QStringLiteral("--log-file"), path});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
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

    void logFileThatCannotBeWrittenIsToldInABox() {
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

        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(start));
        {
            ShellSession session =
                m_home->session({QStringLiteral("list.tmr"), QStringLiteral("--simulate=vc"),
                                 QStringLiteral("--trace"), QStringLiteral("t.txt"),
                                 QStringLiteral("--log-file"), QStringLiteral("run.log")});
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            QVERIFY(QDir::current().canonicalPath() != QDir(start).canonicalPath());
            QCOMPARE(session.multiRomTab().list().count(), 1);
            QTRY_VERIFY(session.xChanger().enabled());
            session.window().close();
        }
        QDir::setCurrent(before);
        QVERIFY(QFileInfo(start + QStringLiteral("/vc")).isDir());
        QVERIFY(QFileInfo(start + QStringLiteral("/t.txt")).size() > 0);
        QVERIFY(QFileInfo(start + QStringLiteral("/run.log")).size() > 0);
        QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("vc"))));
        QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("t.txt"))));
    }
};

QTEST_MAIN(ShellSessionTest)
#include "ShellSessionTest.moc"
