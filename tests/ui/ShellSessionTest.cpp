#include "app/IniSettingsStore.h"
#include "app/ProgramPaths.h"
#include "app/SettingsFile.h"
#include "app/SingleInstance.h"
#include "app/TickSource.h"
#include "ui/MainWindow.h"
#include "ui/ShellSession.h"
#include "ui/SplashWindow.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using talvik::ui::ShellSession;

namespace {

void writeSettings(const QString& path, const QByteArray& iniText) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(talvik::IniSettingsStore::fromText(iniText).toText());
}

}  // namespace

// Whole runs of the shell over a throwaway home: start, deferred start, close.
class ShellSessionTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    talvik::ProgramPaths m_paths;
    talvik::SteadyTickSource m_ticks;
    std::unique_ptr<talvik::SingleInstance> m_guard;

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_paths =
            talvik::ProgramPaths::resolve(m_home->path(), QCoreApplication::applicationDirPath());
        m_guard = std::make_unique<talvik::SingleInstance>(
            talvik::SingleInstance::keyFor(QStringLiteral("TALVIK"), m_home->path()));
    }

    void closingMaximisedKeepsTheLastNormalPlacement() {
        writeSettings(m_paths.settingsFile(),
                      "[TALVIK]\n\"top\"=dword:00000032\n\"left\"=dword:0000003c\n"
                      "\"height\"=dword:000001f4\n\"width\"=dword:000002bc\n");
        {
            ShellSession session(m_paths, {}, *m_guard, m_ticks);
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            QCOMPARE(session.window().size(), QSize(700, 500));
            session.window().showMaximized();
            QTRY_VERIFY(session.window().isMaximized());
            session.window().close();
        }
        talvik::IniSettingsStore stored(m_paths.settingsFile());
        const QString key = talvik::mainKey();
        QCOMPARE(stored.integerValue(key, "maximized"), std::optional<std::int32_t>(1));
        QCOMPARE(stored.integerValue(key, "top"), std::optional<std::int32_t>(50));
        QCOMPARE(stored.integerValue(key, "left"), std::optional<std::int32_t>(60));
        QCOMPARE(stored.integerValue(key, "height"), std::optional<std::int32_t>(500));
        QCOMPARE(stored.integerValue(key, "width"), std::optional<std::int32_t>(700));
    }

    void closingNormalStoresWindowAndSplitter() {
        ShellSession session(m_paths, {}, *m_guard, m_ticks);
        session.start();
        QTRY_VERIFY(session.state().ready);
        session.window().setUpperTabsHeight(250);
        session.window().close();
        talvik::IniSettingsStore stored(m_paths.settingsFile());
        const QString key = talvik::mainKey();
        QCOMPARE(stored.integerValue(key, "maximized"), std::optional<std::int32_t>(0));
        QCOMPARE(stored.integerValue(key, "SplitHeight"), std::optional<std::int32_t>(250));
        QCOMPARE(stored.integerValue(key, "width"),
                 std::optional<std::int32_t>(session.window().width()));
        QVERIFY(stored.integerValue(talvik::columnWidthsKey(), "StringGrid2_1").has_value());
    }

    void storedPlacementAndSplitHeightAreApplied() {
        writeSettings(m_paths.settingsFile(),
                      "[TALVIK]\n\"height\"=dword:000001f4\n\"width\"=dword:000002bc\n"
                      "\"SplitHeight\"=dword:000000c8\n"
                      "[TALVIK\\ColumnWidths]\n\"SortGrid1_2\"=dword:0000004d\n");
        ShellSession session(m_paths, {}, *m_guard, m_ticks);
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
        if (!searchDirs.isEmpty()) writeSettings(m_paths.settingsFile(), searchDirs);
        ShellSession session(m_paths, {}, *m_guard, m_ticks);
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
};

QTEST_MAIN(ShellSessionTest)
#include "ShellSessionTest.moc"
