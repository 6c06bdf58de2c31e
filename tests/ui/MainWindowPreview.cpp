// Runs the main window over the given --home, for looking at it: "--options" opens the options
// dialog through the "Options" button once the start is through, "--patches" shows the "Patches"
// tab of the lower tab set for one game, with two patches made through its toolbar;
// "--share-warning" switches "Share" of the first game of a list given on the command line, which
// brings up the share warning; "--patches-scene SHOWN IPS ROM..." (last) puts the ROMs into the
// list and makes patches for them in the tab (see PatchesScene.h); "--library-menu" pops the
// library grid's menu up for its first row, "--library-action NAME" runs that menu's action NAME
// (an objectName) on the first row.
#include "PatchesScene.h"
#include "app/ProgramPaths.h"
#include "app/SingleInstance.h"
#include "app/TickSource.h"
#include "multirom/MultiRomList.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/patches/PatchesPanel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TALVIK"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const QString home = talvik::ProgramPaths::takeHomeOption(arguments);
    const bool openOptions = arguments.removeAll(QStringLiteral("--options")) > 0;
    const bool showPatches = arguments.removeAll(QStringLiteral("--patches")) > 0;
    const bool shareFirstGame = arguments.removeAll(QStringLiteral("--share-warning")) > 0;
    const bool libraryMenu = arguments.removeAll(QStringLiteral("--library-menu")) > 0;
    QString libraryAction;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--library-action"));
        at >= 0 && at + 1 < arguments.size()) {
        libraryAction = arguments[at + 1];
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

    talvik::SingleInstance guard(talvik::SingleInstance::keyFor(QStringLiteral("TALVIK"), home));
    talvik::SteadyTickSource ticks;
    talvik::ui::ShellSession session(paths, arguments, guard, ticks);
    if (session.start() == talvik::ShellStartup::Outcome::OtherInstanceRuns) return 0;

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!session.state().ready) return;
        poll.stop();
        if (showPatches) {
            const talvik::ui::LowerTabs& lower = session.window().lowerTabs();
            lower.tabs->setCurrentIndex(static_cast<int>(talvik::ui::LowerTab::Patches));
            session.patchesPanel().showRomPatches(
                talvik::patching::EditorRom{QStringLiteral("0A1B2C"), QStringLiteral("TETRIS")});
            lower.addPatch->click();
            lower.addPatch->click();
        }
        if (!sceneRoms.isEmpty())
            talvik::test::makePatchesScene(session, sceneRoms, sceneIps, sceneShown);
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
