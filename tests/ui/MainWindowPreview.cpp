// Runs the main window over the given --home, for looking at it: "--options" opens the options
// dialog through the "Options" button once the start is through, "--patches" shows the "Patches"
// tab of the lower tab set for one game, with two patches made through its toolbar;
// "--share-warning" switches "Share" of the first game of a list given on the command line, which
// brings up the share warning.
#include "app/ProgramPaths.h"
#include "app/SingleInstance.h"
#include "app/TickSource.h"
#include "multirom/MultiRomList.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/patches/PatchesPanel.h"

#include <QApplication>
#include <QTabWidget>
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
