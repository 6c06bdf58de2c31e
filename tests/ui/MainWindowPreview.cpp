// Runs the main window over the given --home, for looking at it: "--options" opens the options
// dialog through the "Options" button once the start is through, "--patches" shows the "Patches"
// tab of the lower tab set for one game, with two patches made through its toolbar;
// "--share-warning" switches "Share" of the first game of a list given on the command line, which
// brings up the share warning; "--patches-scene SHOWN IPS ROM..." (last) puts the ROMs into the
// list and makes patches for them in the tab (see PatchesScene.h); "--library-menu" pops the
// library grid's menu up for its first row, "--library-action NAME" runs that menu's action NAME
// (an objectName) on the first row.
// With the cartridge link (--simulate=DIR): "--add FILE" puts a game in the MultiROM list,
// "--flash" clicks "Flash MultiROM" once the X-Changer is found, "--drop FILE" drops a ROM file
// on the "Doctor GB" group, and "--shot-while-flashing PNG" saves the window halfway through
// the job, since a job on the simulator is over before an outside screenshot could catch it.
// "--log" shows the "Log" tab, "--upper-tab N" and "--lower-tab N" the tab of that index;
// "--focus NAME" gives the keyboard focus to the control NAME (an objectName), as the Tab key
// would. "--play" clicks "Play MultiROM" once the games are in the list, and "--play-keys SCRIPT"
// then runs a key script (as talvik-cli play takes it) in the game window's Game Boy at once,
// before the window goes on at its own pace; "--play-keys-dialog" then opens the window's keys
// dialog.
#include "PatchesScene.h"
#include "app/ProgramPaths.h"
#include "app/SingleInstance.h"
#include "app/TickSource.h"
#include "link/XChangerLink.h"
#include "multirom/MultiRomList.h"
#include "play/KeyScript.h"
#include "ui/LowerPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/RightColumn.h"
#include "ui/ShellSession.h"
#include "ui/UpperTabs.h"
#include "ui/patches/PatchesPanel.h"
#include "ui/play/PlayLauncher.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TALVIK"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const QString home = talvik::ProgramPaths::takeHomeOption(arguments);
    const bool openOptions = arguments.removeAll(QStringLiteral("--options")) > 0;
    const bool showPatches = arguments.removeAll(QStringLiteral("--patches")) > 0;
    const bool shareFirstGame = arguments.removeAll(QStringLiteral("--share-warning")) > 0;
    const bool showLog = arguments.removeAll(QStringLiteral("--log")) > 0;
    const bool libraryMenu = arguments.removeAll(QStringLiteral("--library-menu")) > 0;
    QString libraryAction;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--library-action"));
        at >= 0 && at + 1 < arguments.size()) {
        libraryAction = arguments[at + 1];
        arguments.remove(at, 2);
    }
    auto takeIndex = [&arguments](const char* option) {
        const qsizetype at = arguments.indexOf(QLatin1String(option));
        if (at < 0 || at + 1 >= arguments.size()) return -1;
        const int index = arguments[at + 1].toInt();
        arguments.remove(at, 2);
        return index;
    };
    const int upperTab = takeIndex("--upper-tab");
    const int lowerTab = takeIndex("--lower-tab");
    QString focusName;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--focus"));
        at >= 0 && at + 1 < arguments.size()) {
        focusName = arguments[at + 1];
        arguments.remove(at, 2);
    }
    QStringList sceneRoms;
    QString sceneShown, sceneIps;
    const qsizetype scene = arguments.indexOf(QStringLiteral("--patches-scene"));
    if (scene >= 0 && scene + 3 < arguments.size()) {
        sceneShown = arguments[scene + 1];
        sceneIps = arguments[scene + 2];
        sceneRoms = arguments.mid(scene + 3);
        arguments = arguments.mid(0, scene);
    }
    const auto paths = talvik::ProgramPaths::resolve(home, QApplication::applicationDirPath());
    QStringList games;
    QString dropFile;
    QString flashShot;
    bool flash = false;
    bool play = false;
    bool playKeysDialog = false;
    QString playKeys;
    for (int i = 0; i < arguments.size();) {
        const QString option = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (option == QLatin1String("--flash")) {
            flash = true;
            arguments.removeAt(i);
        } else if (option == QLatin1String("--play")) {
            play = true;
            arguments.removeAt(i);
        } else if (option == QLatin1String("--play-keys-dialog")) {
            playKeysDialog = true;
            arguments.removeAt(i);
        } else if (hasValue && option == QLatin1String("--play-keys")) {
            playKeys = arguments.at(i + 1);
            arguments.remove(i, 2);
        } else if (hasValue && option == QLatin1String("--add")) {
            games << arguments.at(i + 1);
            arguments.remove(i, 2);
        } else if (hasValue && option == QLatin1String("--drop")) {
            dropFile = arguments.at(i + 1);
            arguments.remove(i, 2);
        } else if (hasValue && option == QLatin1String("--shot-while-flashing")) {
            flashShot = arguments.at(i + 1);
            arguments.remove(i, 2);
        } else {
            ++i;
        }
    }
    const bool useLink = flash || !dropFile.isEmpty();

    talvik::SingleInstance guard(talvik::SingleInstance::keyFor(QStringLiteral("TALVIK"), home));
    talvik::SteadyTickSource ticks;
    talvik::ui::ShellSession session(paths, arguments, guard, ticks);
    if (session.start() == talvik::ShellStartup::Outcome::OtherInstanceRuns) return 0;

    const talvik::ui::RightColumn& right = session.window().rightColumn();
    if (!flashShot.isEmpty()) {
        QObject::connect(right.gauge, &QProgressBar::valueChanged,
                         [&, taken = false](int value) mutable {
                             if (taken || value < right.gauge->maximum() / 2) return;
                             taken = true;
                             session.window().grab().save(flashShot);
                         });
    }

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!session.state().ready) return;
        // The scan tick identifies the card after enabling the link, and this timer may run
        // in between, inside one of the tick's waits.
        if (useLink && (!session.xChanger().enabled() ||
                        session.xChanger().flashType() == talvik::chips::FlashType::None))
            return;
        poll.stop();
        for (const QString& game : games) session.multiRomTab().list().AddFile(game, true);
        if (flash)
            QTimer::singleShot(300, session.window().lowerTabs().flashMultiRom,
                               &QToolButton::click);
        if (play) {
            session.window().lowerTabs().playMultiRom->click();
            const auto script = talvik::play::parseKeyScript(playKeys, nullptr);
            talvik::ui::play::GameWindow* game = session.play().window();
            if (game && script) talvik::play::runKeyScript(game->gameBoy(), *script);
            if (game && playKeysDialog)
                QTimer::singleShot(500, game, [game] {
                    game->findChild<QToolButton*>(QStringLiteral("KeysButton"))->click();
                });
        }
        if (!dropFile.isEmpty()) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(dropFile)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(right.doctorGb, &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(right.doctorGb, &drop);
        }
        if (showPatches) {
            const talvik::ui::LowerTabs& lower = session.window().lowerTabs();
            lower.tabs->setCurrentIndex(static_cast<int>(talvik::ui::LowerTab::Patches));
            session.patchesPanel().showRomPatches(
                talvik::patching::EditorRom{QStringLiteral("0A1B2C"), QStringLiteral("TETRIS")});
            lower.addPatch->click();
            lower.addPatch->click();
        }
        if (!sceneRoms.isEmpty())
            talvik::ui::test::makePatchesScene(session, sceneRoms, sceneIps, sceneShown);
        if (libraryMenu || !libraryAction.isEmpty()) {
            QTableView* grid = session.window().upperTabs().libraryGrid;
            grid->selectRow(0);
            QMenu* menu = session.window().menus().library;
            if (libraryMenu)
                menu->popup(
                    grid->viewport()->mapToGlobal(grid->visualRect(grid->currentIndex()).center()));
            if (QAction* action = menu->findChild<QAction*>(libraryAction)) action->trigger();
        }
        if (openOptions) session.window().rightColumn().options->click();
        if (upperTab >= 0) session.window().upperTabs().tabs->setCurrentIndex(upperTab);
        if (lowerTab >= 0) session.window().lowerTabs().tabs->setCurrentIndex(lowerTab);
        if (showLog) {
            session.window().upperTabs().tabs->setCurrentIndex(
                static_cast<int>(talvik::ui::UpperTab::Log));
        }
        if (QWidget* focus = session.window().findChild<QWidget*>(focusName)) {
            session.window().activateWindow();
            focus->setFocus(Qt::TabFocusReason);
            // As after the Tab key: the window draws the focus for someone at the keyboard.
            session.window().setAttribute(Qt::WA_KeyboardFocusChange);
            focus->update();
        }
        if (shareFirstGame) {
            talvik::multirom::MultiRomList& list = session.multiRomTab().list();
            list.setSelectedRow(1);
            list.ToggleShareInList();
        }
    });
    poll.start(20);
    QObject::connect(&app, &QApplication::aboutToQuit, [&session] { session.end(); });
    return QApplication::exec();
}
