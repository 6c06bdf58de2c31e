/*
 * Drives ShellStartup through creation, first show, deferred start, close and end of run, and
 * checks the order of its steps and what they leave in the state, the log and the settings file.
 * The fakes and the hooks append to one shared event list, so an order that runs across several
 * collaborators can be compared as a single sequence. A test first writes any stored settings,
 * then calls makeStartup, then create() and the later phases. Files live in a temporary folder
 * that goes away with the fixture.
 */
#include "app/BusyIndicator.h"
#include "app/EventPump.h"
#include "app/IniSettingsStore.h"
#include "app/InstanceGuard.h"
#include "app/Log.h"
#include "app/MessageBoxPort.h"
#include "app/ShellStartup.h"
#include "app/ShellWindow.h"
#include "app/TickSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace talvik {
namespace {

using Events = std::vector<std::string>;

// Gives the instance check a fixed answer and puts the activation flag into the event text, so a
// check made with the wrong flag breaks the comparison. The handed-over path is kept apart from
// the events, because it depends on the folder the test runs in.
class FakeGuard final : public InstanceGuard {
public:
    FakeGuard(Events& events, bool otherRuns) : m_events(events), m_otherRuns(otherRuns) {}
    bool checkSingleInstance(bool activateOther) override {
        m_events.push_back(activateOther ? "guard.check(activate)" : "guard.check");
        return m_otherRuns;
    }
    void release() override { m_events.push_back("guard.release"); }
    void handOverListFile(const QString& path) override { handedOver = path; }
    QString handedOver;

private:
    Events& m_events;
    bool m_otherRuns;
};

// Holds just enough window state for a round trip: applyStoredState copies the stored search
// folders into dirs, and searchDirs and collectState hand dirs back. A test may overwrite dirs in
// between to act as the user's choice.
class FakeWindow final : public ShellWindow {
public:
    explicit FakeWindow(Events& events) : m_events(events) {}
    ScreenGeometry screenGeometry() const override { return {1024, 768}; }
    void resetForStart() override { m_events.push_back("window.reset"); }
    void applyStoredState(const StoredState& state) override {
        m_events.push_back("window.apply");
        applied = state;
        dirs = state.searchDirs;
    }
    void prepareLayout() override { m_events.push_back("window.prepareLayout"); }
    void startDeferredTimer() override { m_events.push_back("window.deferredTimer"); }
    QStringList searchDirs() const override { return dirs; }
    // Can record although it is const, because m_events is a reference and constness does not
    // extend to the vector behind it. Fields of state other than these two keep what the caller
    // put there.
    void collectState(StateToSave& state) const override {
        m_events.push_back("window.collect");
        state.splitHeight = splitHeightAtClose;
        state.searchDirs = dirs;
    }

    StoredState applied;
    QStringList dirs;
    // A value no test stores, so finding 222 in the settings file proves that it came from the
    // window at close.
    int splitHeightAtClose = 222;

private:
    Events& m_events;
};

class FakeBusy final : public BusyIndicator {
public:
    explicit FakeBusy(Events& events) : m_events(events) {}
    void enterBusy() override { m_events.push_back("busy.enter"); }
    void leaveBusy() override { m_events.push_back("busy.leave"); }
    // Progress is left out of the events, so the expected sequences do not depend on how often it
    // is reported.
    void showProgress(double) override {}

private:
    Events& m_events;
};

// Answers Ok at once instead of waiting for a user, and keeps the text and icon of each message in
// the order shown.
class FakeMessages final : public MessageBoxPort {
public:
    MessageResult show(const QString&, const QString& text, MessageIcon icon,
                       MessageButtons) override {
        shown.push_back({text, icon});
        return MessageResult::Ok;
    }
    std::vector<std::pair<QString, MessageIcon>> shown;
};

// One start-up over a throwaway program folder, every hook recording that it ran.
class ShellStartupTest : public ::testing::Test {
protected:
    // Saves the working folder because create() can change it for the whole process. programDir
    // ends in a slash, since the tests append names such as "backup" and "cache.dat" straight to
    // it. No settings file exists yet; a test that needs one calls prepareStoredValues.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_savedCwd = QDir::currentPath();
        programDir = m_dir.path() + QStringLiteral("/program/");
        QDir().mkpath(programDir);
        settingsPath = m_dir.path() + QStringLiteral("/TALVIK.ini");
    }
    // Runs before m_dir is destroyed, so the process has left the temporary folder by the time it
    // is removed, and the next test starts where this one did.
    void TearDown() override { QDir::setCurrent(m_savedCwd); }

    // Passes the text through the store and writes what toText gives, so the file on disk has the
    // store's own form. Call it before create(), which opens the file through the openSettings
    // callback.
    void prepareStoredValues(const QByteArray& iniText) {
        IniSettingsStore store = IniSettingsStore::fromText(iniText);
        test::writeFile(settingsPath, store.toText());
    }

    // Replaces both the guard and the start-up, so a reference returned by an earlier call is dead
    // after the next one. The events, state, log and window are shared between calls; a test that
    // loops has to reset what it compares.
    ShellStartup& makeStartup(QStringList arguments = {}, bool otherRuns = false) {
        guard = std::make_unique<FakeGuard>(events, otherRuns);
        ShellStartup::Services services{state,
                                        log,
                                        ticks,
                                        *guard,
                                        window,
                                        busy,
                                        messages,
                                        [this] {
                                            // Recorded inside the callback, so the event marks the
                                            // moment the settings are opened and not the moment
                                            // the services are put together. settingsPath is read
                                            // then too, which lets a test change it until create()
                                            // runs.
                                            events.push_back("openSettings");
                                            return std::make_unique<IniSettingsStore>(settingsPath);
                                        },
                                        nullptr};
        startup = std::make_unique<ShellStartup>(services, programDir, arguments);
        StartupHooks& h = startup->hooks();
        // The returned hook keeps the bare pointer, which is sound because the names passed in are
        // string literals and live as long as the program.
        auto record = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        h.createLists = record("createLists");
        h.setScanInterval = [this](std::uint16_t ms) {
            events.push_back("setScanInterval " + std::to_string(ms));
        };
        // Records the file names alone, because the folder part is temporary and differs from run
        // to run.
        h.readIniFiles = [this](const QString& program, const QString& user) {
            events.push_back("readIniFiles " + QFileInfo(program).fileName().toStdString() + " " +
                             QFileInfo(user).fileName().toStdString());
        };
        h.choosePort = [this](const Settings&, std::uint16_t addr) {
            events.push_back("choosePort " + std::to_string(addr));
        };
        h.applyColumnLayout = record("applyColumnLayout");
        h.registerFileType = record("registerFileType");
        h.startScanTimer = record("startScanTimer");
        // Reads the flag at the moment the hook runs, which shows whether polling was still barred
        // while the driver was being opened. Checking the state afterwards could not tell.
        h.openPortDriver = [this] {
            events.push_back("openPortDriver polling=" +
                             std::string(state.pollingAllowed ? "1" : "0"));
        };
        h.loadListFile = [this](const QString& path) {
            events.push_back("loadListFile " + path.toStdString());
        };
        h.readCache = record("readCache");
        // Hands back the value the test put in lastPatchId; the default, an empty optional, stands
        // for a store without a last patch.
        h.readPatchStore = [this] {
            events.push_back("readPatchStore");
            return lastPatchId;
        };
        h.scanSearchDirs = [this](bool useCache) {
            events.push_back(useCache ? "scan(cache)" : "scan");
        };
        h.syncListWithLibrary = record("syncList");
        h.enableAutostrip = record("enableAutostrip");
        h.writeCache = record("writeCache");
        // The ready flag is part of this event and of the releaseLists one, so the end-of-run test
        // can see between which two steps it drops.
        h.writePatchStore = [this] {
            events.push_back("writePatchStore ready=" + std::string(state.ready ? "1" : "0"));
        };
        h.releaseLists = [this] {
            events.push_back("releaseLists ready=" + std::string(state.ready ? "1" : "0"));
        };
        return *startup;
    }

    // The events from the first match to the end. Without a match the result is empty, so the
    // comparison fails and shows it instead of reading past the end.
    Events since(const std::string& first) const {
        auto it = std::find(events.begin(), events.end(), first);
        return Events(it, events.end());
    }

    // The order of these members matters. The log is built from ticks and pump, and the window and
    // busy fakes from events, so those come first. Destruction runs backwards, so startup goes
    // before the guard, window, log and state it was given.
    QTemporaryDir m_dir;
    QString m_savedCwd;
    QString programDir;
    QString settingsPath;
    Events events;
    AppState state;
    // A fixed, non-zero start, so a start tick of 5000 in the state and in the log can only have
    // been taken from this source.
    ManualTickSource ticks{5000};
    NullEventPump pump;
    Log log{ticks, pump};
    FakeWindow window{events};
    FakeBusy busy{events};
    FakeMessages messages;
    std::unique_ptr<FakeGuard> guard;
    std::unique_ptr<ShellStartup> startup;
    std::optional<QString> lastPatchId;
};

// The stored 0x378 reaches choosePort as 888. The scan interval of 1500 is not in the stored text,
// so it is the value used when none is stored; likewise the backup folder and the file type
// registration are on unless switched off.
TEST_F(ShellStartupTest, CreationRunsItsStepsInOrder) {
    prepareStoredValues(
        "[TALVIK]\n\"LastEEPROM_type\"=dword:00000104\n\"portaddr\"=dword:00000378\n");
    // Written before creation so that the empty log checked below proves that create() clears it.
    log.append(QStringLiteral("left over"));
    ASSERT_EQ(makeStartup().create(), ShellStartup::Outcome::Started);

    const Events expected = {"guard.check(activate)",
                             "createLists",
                             "window.reset",
                             "openSettings",
                             "window.apply",
                             "setScanInterval 1500",
                             "readIniFiles TALVIK.INI USER.INI",
                             "choosePort 888",
                             "applyColumnLayout",
                             "window.prepareLayout",
                             "registerFileType",
                             "startScanTimer"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(state.ownsSettings);
    EXPECT_FALSE(state.pollingAllowed);
    EXPECT_EQ(state.startTick, 5000u);
    EXPECT_EQ(log.startTick(), 5000u);
    EXPECT_EQ(state.programDir, programDir);
    EXPECT_EQ(state.cartSizeMbit, 4);  // 260 counts with its low 8 bits
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(QFileInfo(programDir + QStringLiteral("backup")).isDir());
    // Both sides are made canonical, because the temporary folder may be reached through a link
    // and the plain paths could then differ for the same folder.
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(programDir).canonicalPath());
}

// With both values stored as zero, the registration hook is not called, no backup folder is made
// and the working folder is not moved to the program folder. The creation test stores neither
// value and sees all three happen.
TEST_F(ShellStartupTest, SwitchedOffOptionsSkipTheirSteps) {
    prepareStoredValues("[TALVIK]\n\"registerTMR\"=dword:00000000\n\"backup\"=dword:00000000\n");
    makeStartup().create();
    EXPECT_EQ(std::count(events.begin(), events.end(), "registerFileType"), 0);
    EXPECT_FALSE(QFileInfo::exists(programDir + QStringLiteral("backup")));
    EXPECT_NE(QDir(QDir::currentPath()).canonicalPath(), QDir(programDir).canonicalPath());
}

// The later phases are called even though create() reported another instance, and none of them may
// add an event. That includes endRun, which must not release a guard this run never held.
TEST_F(ShellStartupTest, ASecondInstanceTouchesNothing) {
    prepareStoredValues("[TALVIK]\n\"SplitHeight\"=dword:00000100\n");
    // Read after the values were prepared, so the comparison at the end is byte for byte against
    // the form the store itself writes.
    const QByteArray before = test::readFile(settingsPath);
    ShellStartup& s = makeStartup({QStringLiteral("list.tmr")}, true);

    EXPECT_EQ(s.create(), ShellStartup::Outcome::OtherInstanceRuns);
    s.firstShow();
    s.deferredStart();
    s.close();
    s.endRun();

    EXPECT_EQ(events, Events{"guard.check(activate)"});
    // The first instance opens the list, from wherever it was started.
    EXPECT_EQ(guard->handedOver, QDir::current().absoluteFilePath(QStringLiteral("list.tmr")));
    EXPECT_FALSE(state.ownsSettings);
    EXPECT_FALSE(state.ready);
    EXPECT_EQ(test::readFile(settingsPath), before);
}

// Two lines go in and one must remain. The driver opens while polling is still barred, and the
// flag is set by the time firstShow returns.
TEST_F(ShellStartupTest, FirstShowDropsTheFirstLogLineThenAllowsPolling) {
    ShellStartup& s = makeStartup();
    s.create();
    log.append(QStringLiteral("X-Changer enabled."));
    log.append(QStringLiteral("second"));
    s.firstShow();

    // Looking for the event with polling=0 leaves out the creation steps, and would find nothing
    // had polling been allowed too early. The parentheses around Events keep the macro from taking
    // the commas inside the braces as argument separators.
    EXPECT_EQ(since("openPortDriver polling=0"),
              (Events{"openPortDriver polling=0", "window.deferredTimer"}));
    EXPECT_TRUE(state.pollingAllowed);
    // Asserted rather than expected, because first() below must not be called on an empty list.
    // The log puts a prefix before the text, hence the comparison of the ending.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().endsWith(QStringLiteral(": second")));
}

// Each case names the search folders, the arguments, whether a cache file exists, and the exact
// events. Here busy.enter appears just where there are search folders, while busy.leave comes in
// each case. Any argument leads to syncList, but a load needs the .tmr extension, in whatever case
// it is written.
TEST_F(ShellStartupTest, DeferredStartFollowsSearchDirsArgumentsAndCache) {
    const struct {
        QStringList searchDirs;
        QStringList arguments;
        bool cacheFile;
        Events expected;
    } cases[] = {
        {{}, {}, false, {"readCache", "readPatchStore", "scan", "busy.leave", "enableAutostrip"}},
        {{QStringLiteral("/roms")},
         {QStringLiteral("/lists/games.tmr")},
         true,
         {"busy.enter", "loadListFile /lists/games.tmr", "readCache", "readPatchStore",
          "scan(cache)", "syncList", "busy.leave", "enableAutostrip"}},
        {{},
         {QStringLiteral("/lists/GAMES.TmR")},
         false,
         {"loadListFile /lists/GAMES.TmR", "readCache", "readPatchStore", "scan", "syncList",
          "busy.leave", "enableAutostrip"}},
        // Another extension loads nothing, yet the list is still brought into line.
        {{},
         {QStringLiteral("games.gls")},
         false,
         {"readCache", "readPatchStore", "scan", "syncList", "busy.leave", "enableAutostrip"}},
    };
    for (const auto& c : cases) {
        events.clear();
        // Assigned in place, since each start-up is given this same object. It also takes back the
        // ready flag that the previous case set.
        state = AppState{};
        // The program folder is shared by the cases, so without this the file made for the second
        // case would turn the plain scan expected in the third into scan(cache).
        QFile::remove(programDir + QStringLiteral("cache.dat"));
        // Opening for writing is enough to create an empty file, which is closed at the end of
        // this block. The readCache hook is a fake, so it is the file's existence and not its
        // contents that selects scan(cache).
        if (c.cacheFile) {
            QFile cache(programDir + QStringLiteral("cache.dat"));
            ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        }
        ShellStartup& s = makeStartup(c.arguments);
        s.create();
        // Set after create(), because applyStoredState has just replaced dirs with the stored
        // folders. The events are then cleared so that creation does not show up in the
        // comparison.
        window.dirs = c.searchDirs;
        events.clear();
        s.deferredStart();
        EXPECT_EQ(events, c.expected) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(state.ready);

        // A second call on the same start-up must be silent, although its search folders and
        // arguments are unchanged.
        events.clear();
        s.deferredStart();
        EXPECT_TRUE(events.empty()) << "the deferred start runs once";
    }
}

// The start makes the program folder the working folder; a list named relative to the folder the
// user started in must still be the one loaded.
TEST_F(ShellStartupTest, AListNamedRelativelyIsTheOneWhereTheUserStarted) {
    const QString start = m_dir.path() + QStringLiteral("/start");
    ASSERT_TRUE(QDir().mkpath(start));
    ASSERT_TRUE(QDir::setCurrent(start));
    ShellStartup& s = makeStartup({QStringLiteral("lists/games.tmr")});
    s.create();
    // Without this check the test would prove nothing: had the working folder stayed at the start
    // folder, a path resolved late would come out right as well.
    ASSERT_EQ(QDir::current().canonicalPath(), QDir(programDir).canonicalPath());
    events.clear();
    s.deferredStart();
    // No search folders are set, so there is no busy.enter and the load is the first event. The
    // expected path is absolute and begins at the start folder, not at the program folder.
    EXPECT_EQ(events.front(),
              "loadListFile " + (QDir(start).absolutePath() + "/lists/games.tmr").toStdString());
}

// Counts the one event instead of comparing the whole sequence, so the test stays independent of
// the other steps. The deferred start must still run through to ready.
TEST_F(ShellStartupTest, AutostripStaysOffWhenSwitchedOff) {
    prepareStoredValues("[TALVIK]\n\"Autostrip\"=dword:00000000\n");
    ShellStartup& s = makeStartup();
    s.create();
    s.deferredStart();
    EXPECT_EQ(std::count(events.begin(), events.end(), "enableAutostrip"), 0);
    EXPECT_TRUE(state.ready);
}

// The result is the larger of the stored identifier and the last patch plus one, compared as
// signed numbers: 10 against 5 + 1 stays 10, and -20 against -7 + 1 becomes -6. The first case is
// -2147483647 as a signed value, so 6 wins. Blanks around the number are accepted; text that is no
// number, or no last patch, leaves the stored value.
TEST_F(ShellStartupTest, PatchIdMovesPastTheLastStoredPatch) {
    const struct {
        std::int32_t stored;
        std::optional<QString> last;
        std::int32_t expected;
    } cases[] = {
        {static_cast<std::int32_t>(0x80000001u), QStringLiteral("5"), 6},
        {10, QStringLiteral("5"), 10},
        {6, QStringLiteral("5"), 6},
        {3, QStringLiteral(" 41 "), 42},
        {3, QStringLiteral("not a number"), 3},
        {3, std::nullopt, 3},
        {3, QStringLiteral("-7"), 3},
        {-20, QStringLiteral("-7"), -6},
        // The next identifier would not fit in 32 bits.
        {3, QStringLiteral("2147483647"), 3},
    };
    for (const auto& c : cases) {
        events.clear();
        // The cast to unsigned gives negative values their two's complement digits, so -20 is
        // written as ffffffec, and the padding turns 3 into 00000003.
        prepareStoredValues(
            "[TALVIK]\n\"PatchID\"=dword:" +
            QByteArray::number(static_cast<quint32>(c.stored), 16).rightJustified(8, '0') + "\n");
        // Must be set before deferredStart, which is where the readPatchStore hook returns it.
        lastPatchId = c.last;
        ShellStartup& s = makeStartup();
        s.create();
        s.deferredStart();
        EXPECT_EQ(s.patchId(), c.expected) << c.stored << " " << c.last.value_or("-").toStdString();
    }
}

// The four values come from different places: the split height from the window, the cartridge size
// from the state, the log folder from the start-up's own folders, and the share column's position
// from a default this test never touches.
TEST_F(ShellStartupTest, CloseWritesTheSettingsWithTheWindowState) {
    ShellStartup& s = makeStartup();
    s.create();
    s.folders().log = QStringLiteral("/logs");
    state.cartSizeMbit = 16;
    EXPECT_FALSE(QFileInfo::exists(settingsPath)) << "nothing is written before the close";
    s.close();

    // A second store opened on the file, so the values are known to have reached the disk.
    IniSettingsStore stored(settingsPath);
    EXPECT_EQ(stored.integerValue(mainKey(), QStringLiteral("SplitHeight")), 222);
    EXPECT_EQ(stored.integerValue(mainKey(), QStringLiteral("LastEEPROM_type")), 16);
    EXPECT_EQ(stored.stringValue(mainKey(), QStringLiteral("Log_dir")), QStringLiteral("/logs"));
    EXPECT_EQ(stored.integerValue(mainKey(), QStringLiteral("RowOrder_Share")), 8);
    EXPECT_TRUE(messages.shown.empty());
}

// With the flag set, close() neither creates the file nor asks the window for its state.
TEST_F(ShellStartupTest, ClearedRegistryIsNotWrittenBackAtClose) {
    ShellStartup& s = makeStartup();
    s.create();
    state.skipSettingsSave = true;
    s.close();
    EXPECT_FALSE(QFileInfo::exists(settingsPath));
    EXPECT_EQ(std::count(events.begin(), events.end(), "window.collect"), 0);
}

TEST_F(ShellStartupTest, ASettingsFileThatCannotBeWrittenIsReported) {
    // Changed before create(), because the settings callback reads this path when it is called.
    settingsPath = m_dir.path() + QStringLiteral("/missing-folder/TALVIK.ini");
    // An ordinary file takes the folder's name, so the settings path cannot be opened and the
    // folder cannot be created either. This holds even for a user whose rights would get past a
    // read-only folder.
    QFile blocker(m_dir.path() + QStringLiteral("/missing-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    ShellStartup& s = makeStartup();
    s.create();
    s.close();
    // Asserted, since the lines below index the first message.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, MessageIcon::Warning);
    EXPECT_TRUE(messages.shown[0].first.startsWith(QStringLiteral("WARNING: ")));
}

// endRun is called twice and the expected events appear once. The patch store is written while
// ready is still set; the flag drops before the lists are released, and the guard goes last, so a
// new instance cannot start while files are still being written.
TEST_F(ShellStartupTest, EndOfRunWritesCacheThenPatchStoreThenLetsGo) {
    ShellStartup& s = makeStartup();
    s.create();
    s.deferredStart();
    events.clear();
    s.endRun();
    s.endRun();
    EXPECT_EQ(events, (Events{"writeCache", "writePatchStore ready=1", "releaseLists ready=0",
                              "guard.release"}));
    EXPECT_FALSE(state.ready);
}

}  // namespace
}  // namespace talvik
