// The game window on the offscreen platform: its frames, keys, controls and saves.
#include "LaunchFixture.h"
#include "MenuImage.h"
#include "app/EventPump.h"
#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "play/PlayPreferences.h"
#include "play/PreviewSaves.h"
#include "support/TestSupport.h"
#include "ui/play/GameAudio.h"
#include "ui/play/GameWindow.h"
#include "ui/play/KeyMapDialog.h"
#include "ui/play/PlayLauncher.h"
#include "ui/play/ScreenView.h"

#include <QAudioDevice>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using talvik::play::Key;
using talvik::play::Model;
using talvik::ui::play::GameCartridge;
using talvik::ui::play::GameWindow;

namespace {

// Plays assembled multi-game images in real game windows and checks the drawn picture, the path
// from host keys to console buttons, and what remains on disk after a window closes. The game
// advances while a test waits in the event loop, so most checks poll a frame count, title or
// label. init() gives each test a fresh program folder, so preferences and saves pass only between
// windows of the same test. Such a test closes its window and waits until it is gone before
// opening the next one.
constexpr int kBank = 8192;
// An upper limit, not a delay: the polling checks go on as soon as their condition holds.
constexpr int kWaitMs = 5000;

// Answers save dialogs with one prepared path and keeps the requests.
class AnsweringDialogs final : public talvik::FileDialogPort {
public:
    // An empty result stands for a cancelled dialog.
    std::optional<QString> openFile(const talvik::FileDialogRequest&) override { return {}; }
    std::optional<QStringList> openFiles(const talvik::FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const talvik::FileDialogRequest& request) override {
        // Recorded before answering, so a test can check what was asked even if the answer is a
        // cancel.
        requests.push_back(request);
        return answer;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }

    // Empty until a test sets it, so a save dialog counts as cancelled by default.
    std::optional<QString> answer;
    std::vector<talvik::FileDialogRequest> requests;
};

// Assembled from the same games on each call, so a window opened later in a test holds the games
// of the earlier one.
QByteArray launchImage() {
    return talvik::menu::test::assembleMultiRom(talvik::menu::test::launchGames(), {});
}

}  // namespace

class GameWindowTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The tick source and the pump stand before the log, which is built from them and therefore
    // has to be destroyed first.
    talvik::ManualTickSource m_ticks;
    talvik::NullEventPump m_pump;
    std::unique_ptr<talvik::Log> m_log;
    AnsweringDialogs m_dialogs;
    // Plays the part of the program's remembered SRAM folder; the window reads and changes it
    // through the two callbacks in services().
    QString m_sramDir;

    QString programDir() const { return m_dir->path() + QLatin1Char('/'); }
    talvik::ui::play::GameWindowServices services() {
        // The callbacks capture this object, and the window writes to the current m_log. A window
        // must therefore be gone before the next init() replaces the log.
        return {programDir(), m_dialogs, *m_log, [this] { return m_sramDir; },
                [this](const QString& dir) { m_sramDir = dir; }};
    }
    // Returns null, with the reason as a warning, when the image is refused. The identity chooses
    // which stored save the window starts from, so two windows with the same identity share one.
    GameWindow* open(const QByteArray& image, const QString& identity = QStringLiteral("list:")) {
        QString error;
        GameWindow* window = GameWindow::create(
            services(), GameCartridge{image, QStringLiteral("MultiROM"), identity}, nullptr,
            &error);
        if (!window) qWarning("%s", qPrintable(error));
        if (window) window->show();
        return window;
    }
    // A press released at once could fall between two frames and never be seen. At about 60 frames
    // a second, 100 ms gives the game some six frames. The second wait lets it see the key up, so
    // that the next press counts as a new one.
    static void holdKey(GameWindow* window, Qt::Key key) {
        QTest::keyPress(window, key);
        QTest::qWait(100);  // a few frames of the game see it down
        QTest::keyRelease(window, key);
        QTest::qWait(100);
    }
    // Once the menu is up (keys held before count as held at power-on): down to game `index`,
    // then Z (A) starts it.
    static bool startGame(GameWindow* window, int index) {
        // Thirty frames are about half a second of console time.
        if (!QTest::qWaitFor([window] { return window->gameBoy().framesRun() >= 30; }, kWaitMs))
            return false;
        // Counts from the first entry, so the menu must not have been moved before; index 0 sends
        // no Down at all.
        for (int i = 0; i < index; ++i) holdKey(window, Qt::Key_Down);
        holdKey(window, Qt::Key_Z);
        // The title changes once the chosen game has taken over from the menu. A timeout gives
        // false, which the caller's QVERIFY reports.
        return QTest::qWaitFor(
            [window] { return window->gameBoy().title().startsWith(QLatin1String("PROBE")); },
            kWaitMs);
    }
    // Closing deletes the window later, through the event loop, and the QPointer turns null when
    // that has happened. The caller's own pointer dangles afterwards, so saves are copied out
    // before this call.
    static void closeAndWait(GameWindow* window) {
        QPointer<GameWindow> watched(window);
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), kWaitMs);
    }
    // Gives null when no child has both this type and this object name.
    template <typename T>
    static T* control(GameWindow* window, const char* name) {
        return window->findChild<T*>(QLatin1String(name));
    }

private Q_SLOTS:
    void init() {
        // Replacing the old object also deletes its folder, and with it the previous test's
        // preferences and saves.
        m_dir = std::make_unique<QTemporaryDir>();
        m_log = std::make_unique<talvik::Log>(m_ticks, m_pump);
        // Drops the prepared answer and the recorded requests, so a test can count its requests
        // from zero.
        m_dialogs = AnsweringDialogs{};
        m_sramDir = m_dir->path();
    }

    void showsTheFramesEnlargedByWholeFactors() {
        GameWindow* window = open(launchImage());
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->gameBoy().framesRun() >= 30, kWaitMs);
        QCOMPARE(window->gameBoy().title(), QStringLiteral("TALVIK MENU"));
        talvik::ui::play::ScreenView& view = window->screenView();
        QVERIFY(view.framesShown() > 0);

        // Covers factor 2 (330/160 and 300/144 both give 2), factor 3 (the height limits it:
        // 460/144 gives 3 while 700/160 gives 4) and factor 1 with no margin at all.
        for (const QSize size : {QSize(330, 300), QSize(700, 460), QSize(160, 144)}) {
            view.setFixedSize(size);
            const int scale = view.scale();
            QCOMPARE(scale, std::max(1, std::min(size.width() / 160, size.height() / 144)));
            QCOMPARE(view.screenRect().size(), QSize(160 * scale, 144 * scale));
            // There is no return to the event loop between grabbing the view and reading the frame
            // to compare it with.
            const QImage shot = view.grab().toImage();
            const std::vector<std::uint32_t>& frame = window->gameBoy().frame();
            const QRect at = view.screenRect();
            // Differences are counted and compared once, which spares a QCOMPARE for each of the
            // 1344 points of a size: 21 rows by 32 columns, two corners each.
            int differing = 0;
            for (int y = 0; y < 144; y += 7)
                for (int x = 0; x < 160; x += 5) {
                    const std::uint32_t pixel = frame[std::size_t(y * 160 + x)];
                    // Red is the lowest byte, then green, then blue: 0xFF8040 gives red 64, green
                    // 128 and blue 255.
                    const QColor expected(pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF);
                    // Every screen pixel of the console pixel's square shows it.
                    for (const QPoint corner : {QPoint(0, 0), QPoint(scale - 1, scale - 1)}) {
                        // With factor 3, console pixel (5, 7) covers the offsets from (15, 21) to
                        // (17, 23). Its first and last corner together catch a square that is
                        // shifted or too small.
                        const QPoint point = at.topLeft() + QPoint(x, y) * scale + corner;
                        if (shot.pixelColor(point) != expected) ++differing;
                    }
                }
            QCOMPARE(differing, 0);
            // The margin beside the picture is black. The smallest size has none, so there is
            // nothing to look at.
            if (at.left() > 0) QCOMPARE(shot.pixelColor(0, at.center().y()), QColor(Qt::black));
        }
        // Resizing and grabbing the view must not have stopped the game.
        const std::uint64_t before = window->gameBoy().framesRun();
        QTRY_VERIFY_WITH_TIMEOUT(window->gameBoy().framesRun() >= before + 10, kWaitMs);
        closeAndWait(window);
    }

    void theKeysOfTheMapPressTheButtons() {
        GameWindow* window = open(launchImage());
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->gameBoy().framesRun() >= 30, kWaitMs);
        QTest::keyPress(window, Qt::Key_Down);
        // keys() is a mask with one bit for each button held down, so two buttons at once show as
        // both bits.
        QCOMPARE(window->gameBoy().keys(), talvik::play::bitOf(Key::Down));
        QTest::keyPress(window, Qt::Key_S);
        QCOMPARE(window->gameBoy().keys(),
                 talvik::play::bitOf(Key::Down) | talvik::play::bitOf(Key::B));
        // Released without a wait in between: startGame counts from the first menu entry, so this
        // Down must not be held long enough to move the menu.
        QTest::keyRelease(window, Qt::Key_Down);
        QTest::keyRelease(window, Qt::Key_S);
        QCOMPARE(window->gameBoy().keys(), 0u);

        QVERIFY(startGame(window, 1));
        // The handover appears in the mapper when the menu starts a game; index 1 is the same game
        // in startGame and in launchCases().
        QCOMPARE(window->gameBoy().mapper()->handover(),
                 talvik::menu::test::launchCases()[1].handover);
        // The status label may follow the game's title with a delay, so it is polled.
        QTRY_VERIFY_WITH_TIMEOUT(control<QLabel>(window, "GameStatus")
                                     ->text()
                                     .startsWith(QStringLiteral("Running: PROBE 1")),
                                 kWaitMs);
        closeAndWait(window);
    }

    void changedKeysAreShownUsedAndKept() {
        GameWindow* window = open(launchImage());
        QVERIFY(window);
        talvik::play::KeyMap keys = talvik::play::KeyMap::defaults();
        // Replaces the whole key list of A, which is why Z must do nothing further down.
        keys.assign(Key::A, {Qt::Key_K});
        window->setKeys(keys);
        QVERIFY(control<QLabel>(window, "KeyLegend")->text().contains(QStringLiteral("A: K")));
        QTest::keyPress(window, Qt::Key_K);
        QCOMPARE(window->gameBoy().keys(), talvik::play::bitOf(Key::A));
        QTest::keyRelease(window, Qt::Key_K);
        QTest::keyPress(window, Qt::Key_Z);
        QCOMPARE(window->gameBoy().keys(), 0u);  // Z no longer presses A
        QTest::keyRelease(window, Qt::Key_Z);
        closeAndWait(window);
        // Read back from the file after the window is gone, so this proves the keys were stored
        // and not merely held in memory.
        QCOMPARE(talvik::play::loadPreferences(talvik::play::preferencesPath(programDir())).keys,
                 keys);
    }

    void theKeysDialogTakesTheNextKeyForTheButtonClicked() {
        talvik::ui::play::KeyMapDialog dialog(talvik::play::KeyMap::defaults());
        dialog.show();
        QPushButton* a = dialog.keyButton(Key::A);
        QVERIFY(a->text().contains(QStringLiteral("Z")));
        // From this click on the dialog listens for one key, and its next key press belongs to A.
        a->click();
        QCOMPARE(dialog.listening(), std::optional<Key>(Key::A));
        QCOMPARE(a->text(), QStringLiteral("Press a key..."));
        // Keys a dialog would otherwise use for itself are taken as well.
        QTest::keyClick(&dialog, Qt::Key_Space);
        QVERIFY(!dialog.listening());
        QCOMPARE(dialog.keys().hostKeysOf(Key::A), QList<int>{Qt::Key_Space});
        QCOMPARE(a->text(), QStringLiteral("Space"));
        QVERIFY(dialog.isVisible());

        dialog.keyButton(Key::Start)->click();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Start has two host keys by default, and cancelling must keep both of them.
        QCOMPARE(dialog.keys().hostKeysOf(Key::Start),
                 (QList<int>{Qt::Key_Return, Qt::Key_Enter}));  // Escape keeps the old keys
        QVERIFY(dialog.isVisible());

        dialog.keyButton(Key::B)->click();
        // A host key serves one button at a time. Space was the sole key of A, so giving it to B
        // leaves A with none.
        QTest::keyClick(&dialog, Qt::Key_Space);
        QVERIFY(dialog.keys().hostKeysOf(Key::A).isEmpty());  // the key moved over to B
        QCOMPARE(dialog.keyButton(Key::A)->text(), QStringLiteral("(none)"));
    }

    void pauseHoldsTheGameAndResetGoesBackToTheMenu() {
        GameWindow* window = open(launchImage());
        QVERIFY(window);
        QVERIFY(startGame(window, 2));
        auto* pause = control<QToolButton>(window, "PauseButton");
        pause->click();
        QVERIFY(window->paused());
        const std::uint64_t frames = window->gameBoy().framesRun();
        // A running game would get through about twelve frames in this time.
        QTest::qWait(200);
        QCOMPARE(window->gameBoy().framesRun(), frames);
        pause->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->gameBoy().framesRun() > frames + 5, kWaitMs);

        // Copied before the reset, to show that neither the window nor the stored save loses it.
        const QByteArray save = window->gameBoy().save();
        control<QToolButton>(window, "ResetButton")->click();
        // The handover is cleared at once, while the menu's title is polled because it may take
        // some frames to appear.
        QVERIFY(!window->gameBoy().mapper()->handover());
        QTRY_COMPARE_WITH_TIMEOUT(window->gameBoy().title(), QStringLiteral("TALVIK MENU"),
                                  kWaitMs);
        QCOMPARE(window->gameBoy().save(), save);
        QVERIFY(!control<QToolButton>(window, "ExportSaveButton")->isEnabled());
        // A reset keeps the save for the next run.
        QCOMPARE(talvik::play::PreviewSaves(programDir()).load(QStringLiteral("list:")), save);
        closeAndWait(window);
    }

    void exportSaveWritesTheRunningGamesAreaAsTheSramTabDoes() {
        GameWindow* window = open(launchImage());
        QVERIFY(window);
        auto* exportButton = control<QToolButton>(window, "ExportSaveButton");
        QVERIFY2(!exportButton->isEnabled(), "nothing to export in the menu");
        QVERIFY(startGame(window, 1));
        // startGame returns as soon as the title is right; the button may be enabled a little
        // later.
        QTRY_VERIFY_WITH_TIMEOUT(exportButton->isEnabled(), kWaitMs);
        const QString path = m_dir->filePath(QStringLiteral("saves/probe.sav"));
        // The folder is made beforehand, so that the export has somewhere to write its file.
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("saves"))));
        m_dialogs.answer = path;
        // Pausing keeps the game from changing its save between the export and the comparison
        // below.
        window->setPaused(true);
        exportButton->click();

        QCOMPARE(m_dialogs.requests.size(), std::size_t(1));
        // The dialog opens in the remembered SRAM folder, which init() set to the temporary
        // folder.
        QCOMPARE(m_dialogs.requests[0].startDir, m_dir->path());
        QCOMPARE(m_dialogs.requests[0].defaultExtension, QStringLiteral("sav"));
        const QByteArray file = talvik::test::readFile(path);
        // Game 1 keeps one bank, bank 3.
        QCOMPARE(file, window->gameBoy().save().mid(3 * kBank, kBank));
        QCOMPARE(file.at(0), char(talvik::menu::test::probeMarker(1, 1)));
        QCOMPARE(file.at(2), char(talvik::menu::test::probeMarker(1, 0)));
        const QString message =
            QStringLiteral("64kbit SRAM of \"PROBE 1\" exported to \"probe.sav\".");
        QCOMPARE(control<QLabel>(window, "GameMessage")->text(), message);
        // The log line may have something in front, so just its end is compared with the message.
        QVERIFY(m_log->lines().last().endsWith(message));
        // The folder of the exported file becomes the remembered one, by way of the callback in
        // services().
        QCOMPARE(m_sramDir, m_dir->filePath(QStringLiteral("saves")));
        closeAndWait(window);
    }

    void theSaveIsKeptPerListBetweenRuns() {
        // The identity is made from the path alone; neither list file is ever created here.
        const QString one = talvik::play::PreviewSaves::listIdentity(m_dir->filePath("one.tmr"));
        const QString other = talvik::play::PreviewSaves::listIdentity(m_dir->filePath("two.tmr"));
        GameWindow* window = open(launchImage(), one);
        QVERIFY(window);
        QVERIFY(startGame(window, 1));
        const QByteArray save = window->gameBoy().save();
        // Proves that the game has written to its save. Two untouched saves would otherwise
        // compare equal and show nothing.
        QCOMPARE(save.at(3 * kBank), char(talvik::menu::test::probeMarker(1, 1)));
        closeAndWait(window);

        window = open(launchImage(), one);
        QVERIFY(window);
        QCOMPARE(window->gameBoy().save(), save);
        closeAndWait(window);
        window = open(launchImage(), other);
        QVERIFY(window);
        // A list that was never played starts with 16 banks of 8192 zero bytes, not with the save
        // of the other list.
        QCOMPARE(window->gameBoy().save(), QByteArray(131072, '\0'));
        closeAndWait(window);
    }

    void theConsoleAndTheMuteAreChosenAndKept() {
        GameWindow* window = open(launchImage());
        QVERIFY(window);
        QVERIFY(startGame(window, 1));
        const QByteArray save = window->gameBoy().save();
        auto* model = control<QComboBox>(window, "ModelBox");
        QCOMPARE(model->currentText(), QStringLiteral("Game Boy Color"));
        // activated stands for a choice made by the user. setCurrentIndex() does not send it, so
        // the test sends it itself.
        Q_EMIT model->activated(model->findText(QStringLiteral("Game Boy")));
        QCOMPARE(window->gameBoy().model(), Model::Dmg);
        // The cartridge goes into the other console, which starts with the menu.
        QCOMPARE(window->gameBoy().save(), save);
        QVERIFY(!window->gameBoy().mapper()->handover());
        control<QToolButton>(window, "MuteButton")->click();
        closeAndWait(window);

        // Both choices are checked in the file first, and then in the controls of a newly opened
        // window.
        const talvik::play::PlayPreferences kept =
            talvik::play::loadPreferences(talvik::play::preferencesPath(programDir()));
        QCOMPARE(kept.model, Model::Dmg);
        QVERIFY(kept.muted);
        window = open(launchImage());
        QVERIFY(window);
        QCOMPARE(window->gameBoy().model(), Model::Dmg);
        QCOMPARE(control<QComboBox>(window, "ModelBox")->currentText(), QStringLiteral("Game Boy"));
        QVERIFY(control<QToolButton>(window, "MuteButton")->isChecked());
        closeAndWait(window);
    }

    void closingWhileItRunsEndsCleanlyAndANewCartridgeReplacesTheOld() {
        talvik::ui::play::PlayLauncher launcher(nullptr, services());
        QPointer<GameWindow> first = launcher.play({launchImage(), "MultiROM", "list:"});
        QVERIFY(first);
        QVERIFY(startGame(first, 1));
        const QByteArray save = first->gameBoy().save();
        // The same list again: the running window goes, keeping its save for the new one.
        QPointer<GameWindow> second = launcher.play({launchImage(), "MultiROM", "list:"});
        // Checked without waiting: the old window has to be gone by the time play() returns, or
        // the two could overlap on the same save.
        QVERIFY(first.isNull());
        QVERIFY(second);
        QCOMPARE(launcher.window(), second.data());
        QCOMPARE(second->gameBoy().save(), save);
        QTRY_VERIFY_WITH_TIMEOUT(second->gameBoy().framesRun() >= 10, kWaitMs);
        second->close();
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), kWaitMs);
        // The launcher must forget a window that the user closed and not keep a pointer to it.
        QVERIFY(!launcher.window());
    }

    void anImageThatIsNoRomOpensNoWindow() {
        QString error;
        // Long enough to reach past the place of a ROM header, so the image is not refused merely
        // for being too short.
        QVERIFY(!GameWindow::create(services(), {QByteArray(40000, 'x'), "junk", "rom:junk"},
                                    nullptr, &error));
        QCOMPARE(error, QStringLiteral("this is not a Game Boy ROM"));
        talvik::ui::play::PlayLauncher launcher(nullptr, services());
        QVERIFY(!launcher.play({QByteArray(40000, 'x'), "junk.gb", "rom:junk"}));
        // create() gives the bare reason; the launcher adds the file's name around it and writes
        // it to the log.
        QVERIFY(m_log->lines().last().endsWith(
            QStringLiteral("ERROR: junk.gb can't be played: this is not a Game Boy ROM.")));
        // A file that can't be read takes the same way: no window, and a log line that names the
        // file.
        QVERIFY(!launcher.playRomFile(m_dir->filePath("missing.gb")));
        QVERIFY(m_log->lines().last().contains(QStringLiteral("missing.gb can't be played")));
    }

    void withoutASoundOutputTheGamePlaysSilently() {
        // A default-constructed QAudioDevice is a null device, the same as having no sound output.
        talvik::ui::play::GameAudio audio(QAudioDevice(), nullptr);
        QVERIFY(!audio.available());
        // Left and right values alternate, so 800 sound frames need 1600 values, while play() is
        // given the number of frames.
        const std::vector<std::int16_t> sound(2 * 800, 1000);
        audio.play(sound.data(), 800);
        audio.setMuted(true);
        audio.suspend();
        audio.resume();
        // The mute choice is remembered even though there is no device to apply it to.
        QVERIFY(audio.muted());
    }
};

// The moc include has to follow the class above, whose Q_OBJECT code it supplies.
QTEST_MAIN(GameWindowTest)
#include "GameWindowTest.moc"
