#include "app/ProgramPaths.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/TickSource.h"
#include "ui/MainWindow.h"
#include "ui/ShellSession.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TALVIK"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const QString home = talvik::ProgramPaths::takeHomeOption(arguments);
    const auto paths = talvik::ProgramPaths::resolve(home, QApplication::applicationDirPath());

    talvik::SingleInstance guard(talvik::SingleInstance::keyFor(QStringLiteral("TALVIK"), home));
    talvik::SteadyTickSource ticks;
    talvik::ui::ShellSession session(paths, arguments, guard, ticks);
    session.answerLaterStarts(guard);
    // A second start ends quietly: the first one has been asked to come forward.
    if (session.start() == talvik::ShellStartup::Outcome::OtherInstanceRuns) return 0;

    // A logout, a shutdown or Ctrl+C in the terminal end the run as the close button does; the
    // session manager's save request may ask about the list when it lets the program talk.
    talvik::TerminationSignals endingSignals([&session](int) { session.endSession(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest,
                     [&session](QSessionManager& manager) {
                         if (manager.allowsInteraction()) {
                             const bool goOn = session.offerToSaveListBeforeEnd();
                             manager.release();
                             if (!goOn) {
                                 manager.cancel();
                                 return;
                             }
                         }
                         session.endSession();
                     });
    QObject::connect(&app, &QApplication::aboutToQuit, [&session] { session.end(); });
    return QApplication::exec();
}
