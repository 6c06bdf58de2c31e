// The run ended by a termination signal, as a logout, a shutdown or Ctrl+C in the terminal end
// it: the window closes through the close button's path, a running flash stops after its bank,
// and the settings, the library cache and the patch store are written.
#include "app/IniSettingsStore.h"
#include "app/SettingsFile.h"
#include "app/TerminationSignals.h"
#include "link/XChangerLink.h"
#include "link/sim/CartridgeFolder.h"
#include "multirom/MultiRomList.h"
#include "patching/PatchStore.h"
#include "patching/PatchStoreFile.h"
#include "support/TestSupport.h"
#include "tests/ui/MultiRomWindowSupport.h"
#include "tests/ui/ThrowawayHome.h"
#include "ui/LowerPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/RightColumn.h"
#include "ui/ShellSession.h"

#include <QDir>
#include <QMessageBox>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>
#include <csignal>

using talvik::ui::ShellSession;

class SessionEndTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;

    QString cartDir() const { return m_home->filePath(QStringLiteral("cart")); }
    std::optional<std::int32_t> stored(const char* name) const {
        return talvik::IniSettingsStore(m_home->paths().settingsFile())
            .integerValue(talvik::mainKey(), QLatin1String(name));
    }
    QStringList logged(ShellSession& session) const {
        return talvik::test::logMessages(session.log().lines());
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
    }

    void aSignalClosesTheWindowAndWritesEverything_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void aSignalClosesTheWindowAndWritesEverything() {
        QFETCH(int, signal);
        const QString games = m_home->filePath(QStringLiteral("games"));
        QVERIFY(QDir().mkpath(games));
        talvik::ui::test::writeGameRom(games, QStringLiteral("LISTED"), 1, 2, 3);
        m_home->writeSettings(talvik::ui::test::oneSearchDirSection(games));
        {
            ShellSession session = m_home->session();
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            talvik::TerminationSignals signals([&session](int) { session.endSession(); });
            QVERIFY(signals.installed());
            session.patches().createPatch(QStringLiteral("0A1B2C"), talvik::patching::kKindIps);
            session.window().setUpperTabsHeight(210);
            // Unsaved changes to the list are not asked about: nobody is there to answer.
            QVERIFY(session.multiRomTab().list().AddFromLibrary(1, true));

            std::raise(signal);
            QTRY_VERIFY(!session.window().isVisible());
            QCOMPARE(stored("SplitHeight"), std::optional<std::int32_t>(210));
            QCOMPARE(stored("PatchID"),
                     std::optional<std::int32_t>(talvik::patching::kFirstPatchId + 1));
            // What the application does once its last window is gone.
            session.end();
        }
        QVERIFY(QFile::exists(m_home->filePath(QStringLiteral("cache.dat"))));
        talvik::patching::PatchStore written;
        QCOMPARE(talvik::patching::LoadPatchStore(
                     written, talvik::patching::patchStorePath(m_home->paths().programDir())),
                 talvik::patching::PatchStoreLoad::Loaded);
        QCOMPARE(written.entries().size(), std::size_t(1));
    }

    // The session manager's save request cancels a dialog that is open, as nobody answers it.
    void anEndWithADialogOpenCancelsTheDialog() {
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QTimer::singleShot(0, &session.window(), [&session] { session.endSession(); });
        QMessageBox box(QMessageBox::Question, QStringLiteral("TALVIK"), QStringLiteral("Open"),
                        QMessageBox::Ok | QMessageBox::Cancel, &session.window());
        QVERIFY(box.exec() != QMessageBox::Ok);
        QTRY_VERIFY(!session.window().isVisible());
        QVERIFY(stored("SplitHeight").has_value());
    }

    // A flash running when the signal comes stops after the bank it writes; the X-Changer is
    // let go, so the virtual cartridge keeps those banks, and only then does the window close.
    void aRunningFlashStopsBetweenBanksFirst() {
        QVERIFY(QDir().mkpath(cartDir()));
        QString error;
        QVERIFY(talvik::link::sim::CartridgeFolder(cartDir()).create(
            talvik::link::sim::CartKind::Flash16M, {}, {}, &error));
        m_home->writeSettings("[TALVIK]\n\"ScanInterval\"=dword:00000064\n");
        QVERIFY(QFile::copy(QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"),
                            m_home->filePath(QStringLiteral("talvikmenu.gbc"))));
        ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QTRY_VERIFY(session.xChanger().enabled());
        session.startup().settings().TempDir = m_home->path();
        talvik::TerminationSignals signals([&session](int) { session.endSession(); });
        for (int i = 0; i < 3; ++i)
            QVERIFY(session.multiRomTab().list().AddFile(
                talvik::ui::test::writeGameRom(m_home->path(), QStringLiteral("GAME %1").arg(i), 4,
                                               0, quint8(i + 1)),
                true));
        QObject::connect(session.window().rightColumn().gauge, &QProgressBar::valueChanged,
                         &session.window(), [](int position) {
                             if (position == 3) std::raise(SIGTERM);
                         });
        QTest::mouseClick(session.window().lowerTabs().flashMultiRom, Qt::LeftButton);

        QTRY_VERIFY(!session.window().isVisible());
        const QStringList lines = logged(session);
        QVERIFY(lines.contains(QStringLiteral("Flash-process aborted by user.")));
        QVERIFY(!lines.contains(QStringLiteral("MultiROM flashed OK")));
        QVERIFY(!session.xChanger().flashRunning());
        QVERIFY(stored("SplitHeight").has_value());
        // Banks 0 to 2 are written, bank 3 is not.
        const QByteArray rom = talvik::test::readFile(
            QDir(cartDir()).filePath(talvik::link::sim::CartridgeFolder::kRomFile));
        QVERIFY(rom.mid(0x104, 4) != QByteArray(4, '\xFF'));
        QCOMPARE(rom.mid(3 * 16384, 16384), QByteArray(16384, '\xFF'));
    }
};

QTEST_MAIN(SessionEndTest)
#include "SessionEndTest.moc"
