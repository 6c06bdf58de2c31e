// Opens the options dialog with default settings and fakes around it, to look at it.
#include "app/AppState.h"
#include "app/FileDialogPort.h"
#include "app/MessageBoxPort.h"
#include "app/OptionsPortLink.h"
#include "app/Settings.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QTimer>

namespace {

// Reports a fixed base of 0x378 and drops changes to it, so the preview drives no real port.
class NoPort final : public talvik::OptionsPortLink {
public:
    std::uint16_t portBase() const override { return 0x378; }
    void setPortBase(std::uint16_t) override {}
    void forgetXChanger() override {}
};

// Answers No to whatever the dialog asks, so a step that needs a Yes is not taken.
class NoMessages final : public talvik::MessageBoxPort {
public:
    talvik::MessageResult show(const QString&, const QString&, talvik::MessageIcon,
                               talvik::MessageButtons) override {
        return talvik::MessageResult::No;
    }
};

class NoFiles final : public talvik::FileDialogPort {
public:
    // The braces give an optional without a value, not one holding an empty string or list, so the
    // dialog gets no file or folder from these requests.
    std::optional<QString> openFile(const talvik::FileDialogRequest&) override { return {}; }
    std::optional<QStringList> openFiles(const talvik::FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const talvik::FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

}  // namespace

// The QApplication must exist before any widget is made. The settings, state and fakes are
// declared ahead of the dialog they are handed to, so they are destroyed after it.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    talvik::Settings settings = talvik::defaultSettings(2, 1024, 768);
    settings.emulator = QStringLiteral("/usr/games/mgba-qt");
    talvik::AppState state;
    NoPort port;
    NoMessages messages;
    NoFiles files;
    talvik::ui::OptionsDialogHooks hooks;
    hooks.quitApplication = [] { QCoreApplication::quit(); };
    talvik::ui::OptionsDialog dialog(
        talvik::ui::OptionsDialogServices{settings, state, port, messages, files, hooks});
    dialog.showOptions();
    // "--quit-after MS" ends the preview by itself, for screenshots taken by a script.
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--quit-after"));
    // A flag with nothing after it is ignored. A value that is not a number becomes 0 through
    // toInt, and the preview then quits as soon as the event loop runs.
    if (at >= 0 && at + 1 < args.size())
        QTimer::singleShot(args[at + 1].toInt(), &app, &QCoreApplication::quit);
    return app.exec();
}
