/*
 * Tests how the options dialog acts on the main window, the X-Changer link and the stored
 * settings, using two set-ups. Harness joins just the window and the wiring to in-memory parts,
 * whose flags a test can set and whose calls it can read back. The remaining tests start a whole
 * session in a throwaway home that is made anew for each of them, and any settings file has to be
 * written there before the start. In both set-ups a click on the Options button opens the dialog,
 * which locks the window and stops polling until it is closed.
 */
#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/IniSettingsStore.h"
#include "app/Log.h"
#include "app/ProgramPaths.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/StartupHooks.h"
#include "app/TickSource.h"
#include "link/PortIo.h"
#include "link/XChangerLink.h"
#include "options/DesktopListFileType.h"
#include "options/ListFileType.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/UnattachedLink.h"
#include "ui/LibraryWiring.h"
#include "ui/MainWindow.h"
#include "ui/OptionsWiring.h"
#include "ui/ShellSession.h"
#include "ui/options/OptionsDialog.h"

#include "tests/ui/ThrowawayHome.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace talvik;

namespace {

// Only the end of each line is compared, so whatever a line carries before the text does not
// matter.
bool logHasLine(const Log& log, const QString& text) {
    for (const QString& line : log.lines())
        if (line.endsWith(text)) return true;
    return false;
}

// A main window with its options dialog around recording fakes and switchable long operations.
struct Harness {
    // The order of the members matters, as they are built from top to bottom: the log refers to
    // the ticks and the pump, and the window to the state and the log.
    SteadyTickSource ticks;
    NullEventPump pump;
    Log log{ticks, pump};
    AppState state;
    Settings settings;
    test::UnattachedLink port;
    StartupHooks hooks;
    // The values passed to the setScanInterval hook, in order. Comparing the whole vector shows
    // how often the hook was called as well as with what.
    std::vector<std::uint16_t> intervals;
    // What the three probes report. They are read at the moment of asking, so a test can change
    // them after the harness is built.
    bool libraryScan = false, flash = false, access = false;
    ui::MainWindow window{state, log};
    // Built in the constructor's body, once the hooks are filled in. As the last member it is
    // destroyed first, while the objects it was given still exist.
    std::unique_ptr<ui::OptionsWiring> options;

    Harness() {
        // Starts as true so that a test can see the dialog switch it off.
        state.pollingAllowed = true;
        // This lambda and the probes below hold this, so a harness has to stay where it was built.
        hooks.setScanInterval = [this](std::uint16_t ms) { intervals.push_back(ms); };
        ui::LongOperationProbes probes;
        probes.libraryScanRunning = [this] { return libraryScan; };
        probes.flashRunning = [this] { return flash; };
        probes.xChangerAccessRunning = [this] { return access; };
        options = std::make_unique<ui::OptionsWiring>(ui::OptionsWiring::Services{
            window, state, log, settings, port.link, hooks, ProgramPaths{}, std::move(probes), {}});
        window.show();
        // Nothing else in this set-up unlocks the controls, and a disabled button ignores the
        // clicks the tests send.
        window.unlockControls();
    }
    QToolButton* optionsButton() { return window.rightColumn().options; }
    ui::options::OptionsDialog& dialog() { return options->dialog(); }
    template <typename T>
    T* inDialog(const char* name) {
        // Matches by object name and type together, and gives null when no child fits both.
        return dialog().findChild<T*>(QLatin1String(name));
    }
};

}  // namespace

class OptionsWiringTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;

    // Returns as soon as start() does, which can be before the session is ready; tests that need
    // it ready wait with QTRY_VERIFY. The caller owns the session and drops it at the end of its
    // scope, while m_home still exists.
    std::unique_ptr<ui::ShellSession> startedSession() {
        auto session = std::make_unique<ui::ShellSession>(m_home->paths(), QStringList{},
                                                          m_home->guard(), m_home->ticks());
        session->start();
        return session;
    }

private Q_SLOTS:
    // Runs before each test and each data row, so settings and registered files from an earlier
    // one are not found by the next.
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
    }

    // Each long operation has a row in which it alone is running, so a probe that is not asked
    // fails under its own name. The idle row shows that the same click opens the dialog when
    // nothing is running.
    void optionsButtonRefusesWhileALongOperationRuns_data() {
        QTest::addColumn<bool>("libraryScan");
        QTest::addColumn<bool>("flash");
        QTest::addColumn<bool>("access");
        QTest::addColumn<bool>("opens");
        QTest::newRow("idle") << false << false << false << true;
        QTest::newRow("library scan") << true << false << false << false;
        QTest::newRow("flash job") << false << true << false << false;
        QTest::newRow("X-Changer access") << false << false << true << false;
        QTest::newRow("all three") << true << true << true << false;
    }
    void optionsButtonRefusesWhileALongOperationRuns() {
        QFETCH(bool, libraryScan);
        QFETCH(bool, flash);
        QFETCH(bool, access);
        QFETCH(bool, opens);
        Harness h;
        h.libraryScan = libraryScan;
        h.flash = flash;
        h.access = access;
        QTest::mouseClick(h.optionsButton(), Qt::LeftButton);
        QCOMPARE(h.dialog().isVisible(), opens);
        // A refused click leaves the window as it was: unlocked, the scan still allowed.
        QCOMPARE(h.state.pollingAllowed, !opens);
        QCOMPARE(h.optionsButton()->isEnabled(), !opens);
        // Opening the dialog makes the link forget once; a refused click must not reach the link.
        QCOMPARE(h.port.forgets.size(), opens ? 1 : 0);
    }

    void openDialogLocksAndOkUnlocksAndSetsTheScanTimer() {
        Harness h;
        // Differs from the value entered later, so the comparison with 1000 can only pass if OK
        // stored the new one.
        h.settings.ScanInterval = 700;
        QTest::mouseClick(h.optionsButton(), Qt::LeftButton);
        QVERIFY(h.dialog().isVisible());
        QVERIFY(!h.state.pollingAllowed);
        // Three buttons from different parts of the window stand for the controls that get locked.
        for (QToolButton* locked : {h.optionsButton(), h.window.lowerTabs().addPatch,
                                    h.window.rightColumn().rescanSearchDirs})
            QVERIFY(!locked->isEnabled());

        // The $ marks a hexadecimal number: 3 * 256 + 14 * 16 + 8 = 1000.
        h.inDialog<QLineEdit>("intervalEdit")->setText(QStringLiteral("$3E8"));
        QTest::mouseClick(h.inDialog<QPushButton>("okButton"), Qt::LeftButton);
        QVERIFY(!h.dialog().isVisible());
        QVERIFY(h.state.pollingAllowed);
        QVERIFY(h.optionsButton()->isEnabled());
        QCOMPARE(h.settings.ScanInterval, std::uint16_t(1000));
        // A single entry: the hook ran once over the whole visit to the dialog, and the old 700
        // was not sent to it.
        QCOMPARE(h.intervals, std::vector<std::uint16_t>{1000});
    }

    void horizontalScrollBarsFollowTheCheckBoxAtOnce() {
        Harness h;
        QTest::mouseClick(h.optionsButton(), Qt::LeftButton);
        auto* check = h.inDialog<QCheckBox>("horzBarsCheck");
        QVERIFY(check->isChecked());
        const QList<QTableView*> grids{h.window.upperTabs().libraryGrid,
                                       h.window.upperTabs().sramGrid,
                                       h.window.lowerTabs().multiRomGrid};
        // Checked before the click too, so that the change seen afterwards must come from the
        // check box.
        for (QTableView* grid : grids)
            QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        check->click();
        for (QTableView* grid : grids) {
            QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            // The option covers sideways scrolling only, so the vertical policy has to stay as it
            // was.
            QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        }
        // OK has not been pressed, yet the setting has already changed along with the grids.
        QVERIFY(!h.settings.HorzBars);
    }

    // The dialog is not opened and readiness is not waited for, so the policy has to be in place
    // by the time start() returns.
    void storedScrollBarSettingIsAppliedAtStart() {
        m_home->writeSettings("[TALVIK]\n\"HorzBars\"=dword:00000000\n");
        const auto session = startedSession();
        QCOMPARE(session->window().upperTabs().libraryGrid->horizontalScrollBarPolicy(),
                 Qt::ScrollBarAlwaysOff);
    }

    void autostripSwitchedOnInTheDialogRunsAtOnce() {
        m_home->writeSettings("[TALVIK]\n\"Autostrip\"=dword:00000000\n");
        const auto session = startedSession();
        QTRY_VERIFY(session->state().ready);
        QVERIFY(!session->libraryWiring().autostrip().isEnabled());
        QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
        auto* check = session->options().dialog().findChild<QCheckBox*>("autostripCheck");
        // The box has to show the stored value, off; only then does the click below, which
        // toggles, switch the option on.
        QVERIFY(check && !check->isChecked());
        check->click();
        QVERIFY(session->startup().settings().Autostrip);
        // Checked with the dialog still open, since the option takes effect on the click and does
        // not wait for OK.
        QVERIFY(session->libraryWiring().autostrip().isEnabled());
    }

    void sessionButtonAsksTheLinkWhetherItIsBusy_data() {
        QTest::addColumn<bool>("flash");
        QTest::addColumn<bool>("scan");
        QTest::newRow("flash job") << true << false;
        QTest::newRow("scan tick") << false << true;
    }
    void sessionButtonAsksTheLinkWhetherItIsBusy() {
        QFETCH(bool, flash);
        QFETCH(bool, scan);
        const auto session = startedSession();
        QTRY_VERIFY(session->state().ready);
        // The flags are set on the link itself, because a session has probes of its own, where
        // Harness puts in flags that the test controls.
        session->xChanger().setFlashRunning(flash);
        session->xChanger().setScanRunning(scan);
        QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
        QVERIFY(!session->options().dialog().isVisible());
        // With both flags cleared the same click opens the dialog, which shows that the flags were
        // the reason for the refusal.
        session->xChanger().setFlashRunning(false);
        session->xChanger().setScanRunning(false);
        QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
        QVERIFY(session->options().dialog().isVisible());
    }

    // The base is what the link must hold after the opening: method 1 leaves it at 0, method 3
    // gives 0x278, and method 4 takes it from the UserPort text, so "$2f8" becomes 0x2F8.
    void firstOpeningRunsTheStoredPortActionOnTheLink_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("base");
        QTest::newRow("auto keeps the base") << QByteArray("\"ScanMethod\"=dword:00000001\n") << 0;
        QTest::newRow("port 2") << QByteArray("\"ScanMethod\"=dword:00000003\n") << 0x278;
        QTest::newRow("user port")
            << QByteArray("\"ScanMethod\"=dword:00000004\n\"UserPort\"=\"$2f8\"\n") << 0x2F8;
    }
    void firstOpeningRunsTheStoredPortActionOnTheLink() {
        QFETCH(QByteArray, settings);
        QFETCH(int, base);
        m_home->writeSettings("[TALVIK]\n" + settings);
        const auto session = startedSession();
        QTRY_VERIFY(session->state().ready);
        // The line is missing here and present after the click, so it is the opening of the
        // dialog, and not the start of the session, that runs the port action.
        QVERIFY(!logHasLine(session->log(), QStringLiteral("X-Changer disabled.")));
        QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
        ui::options::OptionsDialog& dialog = session->options().dialog();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("TALVIK Options"));
        QCOMPARE(dialog.parentWidget(), &session->window());
        QCOMPARE(session->xChanger().io().base(), std::uint16_t(base));
        QVERIFY(logHasLine(session->log(), QStringLiteral("X-Changer disabled.")));
        QVERIFY(!session->xChanger().found());
    }

    // Escape in the real window: the link's port base goes back, the grids get their scroll bars
    // again, and the window is unlocked.
    void escapeUndoesThePortAndTheScrollBars() {
        m_home->writeSettings("[TALVIK]\n\"ScanMethod\"=dword:00000003\n");
        const auto session = startedSession();
        QTRY_VERIFY(session->state().ready);
        QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
        ui::options::OptionsDialog& dialog = session->options().dialog();
        // Waits until the dialog is really on the screen, so that the Escape sent later goes to a
        // window that can take it.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QRadioButton*>(QStringLiteral("userRadio"))->click();
        dialog.findChild<QLineEdit*>(QStringLiteral("userPortEdit"))->setText("$2f8");
        // The link follows the edit before OK is pressed, which gives Escape something to undo.
        QCOMPARE(session->xChanger().io().base(), std::uint16_t(0x2F8));
        dialog.findChild<QCheckBox*>(QStringLiteral("horzBarsCheck"))->click();
        QTableView* grid = session->window().upperTabs().libraryGrid;
        QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!session->window().rightColumn().options->isEnabled());

        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        // Back to the port of the stored method 3, which is 0x278.
        QCOMPARE(session->xChanger().io().base(), std::uint16_t(0x278));
        QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(session->window().rightColumn().options->isEnabled());
        QVERIFY(session->state().pollingAllowed);
        // The settings must show no trace of the edits either. The file written above names only
        // ScanMethod, so "$3bc" is the default that UserPort had from the start.
        QCOMPARE(int(session->startup().settings().ScanMethod), 3);
        QCOMPARE(session->startup().settings().UserPort, QStringLiteral("$3bc"));
    }

    void closingTheWindowWithTheDialogOpenSavesWhatItShows() {
        const auto session = startedSession();
        QTRY_VERIFY(session->state().ready);
        QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
        ui::options::OptionsDialog& dialog = session->options().dialog();
        dialog.findChild<QCheckBox*>(QStringLiteral("stripOnAddCheck"))->setChecked(false);
        dialog.findChild<QLineEdit*>(QStringLiteral("intervalEdit"))->setText("2500");
        // OK is not pressed: closing the main window has to take over what the dialog shows and
        // save it.
        session->window().close();
        QVERIFY(!dialog.isVisible());
        // A new store reads the file from disk. The session is still alive at this point, so the
        // values must have been written during close() and not when the session is destroyed.
        IniSettingsStore stored(m_home->paths().settingsFile());
        QCOMPARE(stored.integerValue(mainKey(), "StripOnAdd"), std::optional<std::int32_t>(0));
        QCOMPARE(stored.integerValue(mainKey(), "ScanInterval"), std::optional<std::int32_t>(2500));
    }

    // The first row writes no settings file at all and so tests the default; the second switches
    // the option off.
    void listFileTypeIsRegisteredAtStartWhenSwitchedOn_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("registered");
        QTest::newRow("default on") << QByteArray() << true;
        QTest::newRow("off") << QByteArray("[TALVIK]\n\"registerTMR\"=dword:00000000\n") << false;
    }
    void listFileTypeIsRegisteredAtStartWhenSwitchedOn() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, registered);
        if (!settings.isEmpty()) m_home->writeSettings(settings);
        const auto session = startedSession();
        const options::DesktopListFileType type(
            options::listFileTypePlaces(m_home->paths(), QCoreApplication::applicationFilePath())
                .dataHome);
        // The desktop entry and the MIME package belong together: both are written or neither is.
        QCOMPARE(QFile::exists(type.desktopEntryPath()), registered);
        QCOMPARE(QFile::exists(type.mimePackagePath()), registered);
        // With the option off there is no entry to read, so that row ends here.
        if (!registered) return;
        // Opening a list starts the program that is running now.
        QFile entry(type.desktopEntryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QCOMPARE(entry.readAll(), options::DesktopListFileType::desktopEntry(
                                      QCoreApplication::applicationFilePath()));
    }

    void clearRegistryAndExitLeavesNoSettingsAndEndsTheProgram() {
        {
            // The first run leaves something to clear: saved settings and a registered list-file
            // type. Without it the checks at the end, which look for things that are gone, would
            // pass by themselves.
            const auto first = startedSession();
            QTRY_VERIFY(first->state().ready);
            first->window().close();
        }
        const QString key = mainKey();
        QVERIFY(IniSettingsStore(m_home->paths().settingsFile())
                    .integerValue(key, "width")
                    .has_value());
        const options::DesktopListFileType type(
            options::listFileTypePlaces(m_home->paths(), QCoreApplication::applicationFilePath())
                .dataHome);
        QVERIFY(QFile::exists(type.desktopEntryPath()));

        {
            const auto session = startedSession();
            QTRY_VERIFY(session->state().ready);
            QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
            auto* clear = session->options().dialog().findChild<QPushButton*>(
                QStringLiteral("clearRegistryButton"));
            // Even a field that would keep the dialog open does not hold the program back.
            session->options()
                .dialog()
                .findChild<QLineEdit*>(QStringLiteral("intervalEdit"))
                ->setText(QStringLiteral("abc"));
            // Set up before the click, because the question is asked while the click is still
            // being handled.
            talvik::test::MessageBoxAnswerer yes(QMessageBox::Yes);
            // The click is queued so that it happens once exec() below is running; a request to
            // quit made before the event loop starts would have no effect.
            QTimer::singleShot(0, clear, &QPushButton::click);
            // The program is asked to end: the event loop below returns on its own.
            QTimer failsafe;
            // If the program does not end by itself, the loop is left after 10000 ms with code 1.
            // The comparison with 0 then fails, where otherwise the test would hang.
            failsafe.setSingleShot(true);
            QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(1); });
            failsafe.start(10000);
            QCOMPARE(QCoreApplication::exec(), 0);
            failsafe.stop();
            QVERIFY2(yes.answered(), qPrintable(yes.failure()));
            QCOMPARE(yes.texts, QStringList{QStringLiteral("Are you sure ?")});
            // Read while the session still exists. The block then ends and destroys it, so the
            // store opened below also shows whether the ending session wrote any of these settings
            // back.
            QVERIFY(session->state().skipSettingsSave);
        }
        IniSettingsStore after(m_home->paths().settingsFile());
        for (const char* name : {"width", "ScanMethod", "PatchID", "registerTMR"})
            QVERIFY2(!after.integerValue(key, name).has_value(), name);
        QVERIFY(!QFile::exists(type.desktopEntryPath()));
        QVERIFY(!QFile::exists(type.mimePackagePath()));
    }

    void answeringNoKeepsEverything() {
        const auto session = startedSession();
        QTRY_VERIFY(session->state().ready);
        QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
        auto* clear = session->options().dialog().findChild<QPushButton*>(
            QStringLiteral("clearRegistryButton"));
        talvik::test::MessageBoxAnswerer no(QMessageBox::No);
        // Called directly and not queued: the answer No must not end the program, so no event loop
        // is needed here to receive a request to quit.
        clear->click();
        QVERIFY2(no.answered(), qPrintable(no.failure()));
        QCOMPARE(no.texts, QStringList{QStringLiteral("Are you sure ?")});
        QVERIFY(!session->state().skipSettingsSave);
        // Refusing the question leads back to the dialog, which stays open with the session
        // running.
        QVERIFY(session->options().dialog().isVisible());
        const options::DesktopListFileType type(
            options::listFileTypePlaces(m_home->paths(), QCoreApplication::applicationFilePath())
                .dataHome);
        // The default settings registered the type when this session started, and it must survive
        // the refusal.
        QVERIFY(QFile::exists(type.desktopEntryPath()));
    }
};

QTEST_MAIN(OptionsWiringTest)
#include "OptionsWiringTest.moc"
