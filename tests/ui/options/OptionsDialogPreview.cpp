// Opens the options dialog with default settings, on a link with nothing attached and with fakes
// around it, to look at it.
#include "app/AppState.h"
#include "app/FileDialogPort.h"
#include "app/MessageBoxPort.h"
#include "app/Settings.h"
#include "tests/support/UnattachedLink.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QTimer>

namespace {

// Answers No to each question, so a confirmation such as the one behind the clear button is
// declined and the preview stays open.
class NoMessages final : public talvik::MessageBoxPort {
public:
    talvik::MessageResult show(const QString&, const QString&, talvik::MessageIcon,
                               talvik::MessageButtons) override {
        return talvik::MessageResult::No;
    }
};

// Each chooser returns an empty optional, which the dialog takes as a cancelled choice, so the
// browse buttons leave their fields as they are.
class NoFiles final : public talvik::FileDialogPort {
public:
    std::optional<QString> openFile(const talvik::FileDialogRequest&) override { return {}; }
    std::optional<QStringList> openFiles(const talvik::FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const talvik::FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    talvik::Settings settings = talvik::defaultSettings(2, 1024, 768);
    settings.emulator = QStringLiteral("/usr/games/mgba-qt");
    talvik::AppState state;
    talvik::test::UnattachedLink port;
    NoMessages messages;
    NoFiles files;
    // Just the quit hook is filled in. Locking, repainting and the scan interval have nothing to
    // act on here.
    talvik::ui::options::OptionsDialogHooks hooks;
    hooks.quitApplication = [] { QCoreApplication::quit(); };
    // Built after the objects handed to it, so it is destroyed before them.
    talvik::ui::options::OptionsDialog dialog(talvik::ui::options::OptionsDialogServices{
        settings, state, port.link, messages, files, hooks});
    dialog.showOptions();
    // "--quit-after MS" ends the preview by itself, for screenshots taken by a script.
    const QStringList args = app.arguments();
    // The number is the argument after the switch. If the switch comes last it is ignored, and
    // text that is no number becomes 0, which ends the preview as soon as the event loop runs.
    const int at = args.indexOf(QStringLiteral("--quit-after"));
    if (at >= 0 && at + 1 < args.size())
        QTimer::singleShot(args[at + 1].toInt(), &app, &QCoreApplication::quit);
    return app.exec();
}
