// "Play MultiROM" and "Run in Emulator" without an emulator in the real window: both open the
// game window, on the image "Save MultiROM to disk" writes or on the ROM file as it is.
#include "MultiRomWindowSupport.h"
#include "multirom/ListFileCommands.h"
#include "multirom/TmrList.h"
#include "play/PreviewSaves.h"
#include "support/TestSupport.h"
#include "tests/ui/ThrowawayHome.h"
#include "ui/LowerPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/play/GameWindow.h"
#include "ui/play/PlayLauncher.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using talvik::ui::ShellSession;
using talvik::ui::play::GameWindow;

namespace {

QAction* action(QMenu* menu, const char* name) {
    return menu->findChild<QAction*>(QLatin1String(name));
}

}  // namespace

// Each test runs on its own home and session, built in init() and taken down in cleanup(), so
// lists, saves and game windows do not carry over.
class PlayWindowTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;
    // Declared after the home, so it is destroyed before the directory it works in.
    std::unique_ptr<ShellSession> m_session;

    QString path(const QString& name) const { return m_home->filePath(name); }
    // Null as long as no game has been opened, which the test with the empty list relies on.
    GameWindow* gameWindow() { return m_session->play().window(); }
    // Two games of the list, one with its own SRAM.
    void fillList() {
        auto& list = m_session->multiRomTab().list();
        QVERIFY(
            list.AddFile(talvik::ui::test::writeGameRom(m_home->path(), "FIRST", 2, 0, 1), true));
        QVERIFY(
            list.AddFile(talvik::ui::test::writeGameRom(m_home->path(), "SECOND", 1, 2, 2), true));
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
        // The menu ROM has to be in place before an image can be built; the save to disk below
        // reads this same copy.
        QVERIFY(QFile::copy(QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"),
                            path(QStringLiteral("talvikmenu.gbc"))));
        m_session = m_home->startedSession();
        QVERIFY(m_session);
        QTRY_VERIFY(m_session->state().ready);
    }
    // The session goes here, before the next init() replaces the home under it. One test has
    // closed the window itself by then, so closing has to work a second time.
    void cleanup() {
        talvik::ui::test::closeDiscardingList(*m_session);
        m_session.reset();
    }

    // The toolbar button and the menu entry run through the same checks, so both have to lead to
    // the same image.
    void playMultiRomPlaysTheImageSaveToDiskWouldWrite_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("toolbar") << QStringLiteral("toolbar");
        QTest::newRow("menu") << QStringLiteral("menu");
    }
    void playMultiRomPlaysTheImageSaveToDiskWouldWrite() {
        QFETCH(QString, trigger);
        fillList();
        if (trigger == QLatin1String("toolbar"))
            m_session->window().lowerTabs().playMultiRom->click();
        else
            action(m_session->window().menus().multiRom, "PlayMultiRomAction")->trigger();

        GameWindow* game = gameWindow();
        QVERIFY(game);
        QVERIFY(game->isVisible());
        QCOMPARE(game->windowTitle(), QStringLiteral("Play MultiROM"));
        const QString saved = path(QStringLiteral("saved.gbc"));
        // Builds the image a second time from the same list, settings and menu ROM, this time into
        // a file, so the window's image can be compared with it byte for byte.
        QVERIFY(talvik::multirom::SaveMultiRomImage(
                    m_session->multiRomTab().list(),
                    talvik::multirom::MenuSettingsOf(m_session->startup().settings()),
                    path(QStringLiteral("talvikmenu.gbc")), saved)
                    .written());
        QCOMPARE(game->cartridge().image, talvik::test::readFile(saved));
        // This list was not loaded from a file, so its save goes under the identity used for a
        // list without one.
        QCOMPARE(game->cartridge().saveIdentity, talvik::play::PreviewSaves::listIdentity({}));
        // The title is read from the running machine and shows that the image starts in the menu
        // and not in a game.
        QTRY_COMPARE_WITH_TIMEOUT(game->gameBoy().title(), QStringLiteral("TALVIK MENU"), 5000);
    }

    void aListFromAFileKeepsItsSaveUnderThatFile() {
        fillList();
        const QString listFile = path(QStringLiteral("two games.tmr"));
        QVERIFY(talvik::multirom::SaveTmrListTo(listFile, m_session->multiRomTab().entries(),
                                                m_session->patches(), m_session->log()));
        // Saving was given just the entries, so it is this load that tells the tab which file the
        // list belongs to.
        m_session->multiRomTab().loadListFile(listFile);
        QCOMPARE(m_session->multiRomTab().listFile(), listFile);
        m_session->multiRomTab().playMultiRom();
        QVERIFY(gameWindow());
        QCOMPARE(gameWindow()->cartridge().saveIdentity,
                 talvik::play::PreviewSaves::listIdentity(listFile));
    }

    void anEmptyListPlaysNothingAndSaysWhy() {
        m_session->window().lowerTabs().playMultiRom->click();
        // The click must not leave a window behind, not even an empty one.
        QVERIFY(!gameWindow());
        // Compares only the end of the line, so anything the log puts in front of the message does
        // not matter.
        QVERIFY(m_session->log().lines().last().endsWith(
            QStringLiteral("ERROR: Can't build MultiROM. No ROMs in list.")));
    }

    void runInEmulatorWithoutAnEmulatorPlaysTheRomInTheGameWindow() {
        const QString rom = talvik::ui::test::writeGameRom(m_home->path(), "ALONE", 2, 2, 7);
        talvik::ui::test::addLibraryFile(m_session->library().rows, rom);
        QTableView* grid = m_session->window().upperTabs().libraryGrid;
        // The command works on the selected library row, and the ROM just added is the only one.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // The game window is the choice only while no emulator is set, so this makes sure of the
        // precondition.
        QVERIFY(m_session->startup().settings().emulator.isEmpty());
        action(m_session->window().menus().library, "RunInEmulatorAction")->trigger();

        GameWindow* game = gameWindow();
        QVERIFY(game);
        // The ROM is played as it is, without the menu or any change, and its save is kept under
        // the ROM's path and not under a list.
        QCOMPARE(game->cartridge().image, talvik::test::readFile(rom));
        QCOMPARE(game->cartridge().saveIdentity, talvik::play::PreviewSaves::romIdentity(rom));
        QCOMPARE(game->gameBoy().cartridge(), talvik::play::Cartridge::Plain);
        QCOMPARE(game->gameBoy().title(), QStringLiteral("ALONE"));
    }

    void closingTheMainWindowClosesTheGameWindowAndKeepsItsSave() {
        fillList();
        m_session->multiRomTab().playMultiRom();
        // A QPointer turns null when its object is deleted, so the wait below proves that the
        // window is gone and not merely hidden.
        QPointer<GameWindow> game = gameWindow();
        QVERIFY(game);
        // Lets the game run for more than 10 frames, so that closing meets a machine at work.
        QTRY_VERIFY_WITH_TIMEOUT(game->gameBoy().framesRun() > 10, 5000);
        talvik::ui::test::closeDiscardingList(*m_session);
        QTRY_VERIFY_WITH_TIMEOUT(game.isNull(), 5000);
        // Works out the path from the program directory and the identity alone, as a later run
        // would have to do to find the save again.
        const QString kept = talvik::play::PreviewSaves(m_home->paths().programDir())
                                 .pathFor(talvik::play::PreviewSaves::listIdentity({}));
        QVERIFY(QFileInfo::exists(kept));
        // The full 128 KiB are written: 128 * 1024 = 131072 bytes.
        QCOMPARE(QFileInfo(kept).size(), 131072);
    }
};

QTEST_MAIN(PlayWindowTest)
#include "PlayWindowTest.moc"
