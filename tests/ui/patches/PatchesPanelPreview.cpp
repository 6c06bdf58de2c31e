// Shows the patches panel for one game with a few patches, to look at it.
// "--empty-list" shows the tab for an empty MultiROM list, "--select N" shows line N, "--type TEXT"
// types TEXT into the code field, "--quit-after MS" ends the preview by itself for screenshots
// taken by a script.
#include "app/FileDialogPort.h"
#include "app/MessageBoxPort.h"
#include "patching/PatchStore.h"
#include "ui/patches/PatchesPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace talvik;

namespace {

// Shows nothing and answers Ok, so a message from the panel cannot hold up a scripted screenshot.
class NoMessages final : public MessageBoxPort {
public:
    MessageResult show(const QString&, const QString&, MessageIcon, MessageButtons) override {
        return MessageResult::Ok;
    }
};

// Each chooser counts as cancelled, so adding a patch from a file cannot be tried out here.
class NoFiles final : public FileDialogPort {
public:
    std::optional<QString> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

// Creates the patch under the game's key, then fills in the entry the store returns for the new
// id. Creating and enabling are separate steps: a patch with `on` false is in the store but not in
// the game's enabled ones.
void addPatch(patching::PatchStore& store, const QString& key, const QString& description,
              const QString& kind, const QString& code, bool on) {
    const QString id = store.createPatch(key, kind);
    patching::PatchEntry* entry = store.findEntry(id);
    entry->description = description;
    entry->code = code;
    if (on) store.appendEnabled(key, id);
}

// Returns the word after `name`, or an empty string if the switch is missing or comes last, so
// callers treat both cases as not given. The word is taken as it stands, even if it is another
// switch.
QString argument(const QStringList& args, const QString& name) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The patches and the game shown below share this key, which is how the panel finds them.
    const QString key = QStringLiteral("A30F5B");
    patching::PatchStore store;
    // The three patches give the list some variety: a code that is on, a code that is off, and a
    // patch file that is on.
    addPatch(store, key, QStringLiteral("Infinite lives"), patching::kKindGameGenie,
             QStringLiteral("00A-17B-C49"), true);
    addPatch(store, key, QStringLiteral("Start on level 9"), patching::kKindGameGenie,
             QStringLiteral("3E8-4AG"), false);
    addPatch(store, key, QStringLiteral("translation.ips"), patching::kKindIps,
             QStringLiteral("/home/player/patches/translation.ips"), true);
    NoMessages messages;
    NoFiles files;

    // Stands in for the tab page of the main window: its toolbar row above the panel.
    QWidget page;
    page.setWindowTitle(QStringLiteral("Patches"));
    auto* layout = new QVBoxLayout(&page);
    auto* bar = new QHBoxLayout;
    auto* add = new QToolButton(&page);
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Add new patch"));
    auto* remove = new QToolButton(&page);
    remove->setText(QStringLiteral("-"));
    remove->setToolTip(QStringLiteral("Delete selected patch"));
    bar->addWidget(add);
    bar->addWidget(remove);
    bar->addStretch(1);
    layout->addLayout(bar);
    // The page owns the panel and is declared after the store and the fakes, so the panel is gone
    // before the objects it was given.
    auto* panel = new ui::patches::PatchesPanel(store, messages, files, &page);
    layout->addWidget(panel, 1);
    QObject::connect(add, &QToolButton::clicked, panel, &ui::patches::PatchesPanel::addPatch);
    QObject::connect(remove, &QToolButton::clicked, panel, &ui::patches::PatchesPanel::deletePatch);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--empty-list")))
        panel->showRomPatches(std::nullopt);
    else
        panel->showRomPatches(patching::EditorRom{key, QStringLiteral("TETRIS")});

    page.resize(760, 240);
    // Shown before a line is chosen or text typed, because setFocus() on a hidden widget takes
    // hold only once it appears.
    page.show();
    // Rows count from 0, so "--select 1" picks the second patch; text that is no number picks the
    // first. This comes before "--type" so that the typing happens with that line selected.
    if (const QString line = argument(args, QStringLiteral("--select")); !line.isEmpty())
        panel->findChild<QListWidget*>(QStringLiteral("PatchList"))->setCurrentRow(line.toInt());
    if (const QString typed = argument(args, QStringLiteral("--type")); !typed.isEmpty()) {
        auto* code = panel->findChild<QLineEdit*>(QStringLiteral("PatchCodeEdit"));
        code->setFocus();
        // With the old code selected, the first key replaces it instead of adding to it.
        code->selectAll();
        // Sends real key presses, so the field's checks and signals run as they do for a user,
        // which setText() would partly pass by.
        QTest::keyClicks(code, typed);
    }
    if (const QString ms = argument(args, QStringLiteral("--quit-after")); !ms.isEmpty())
        QTimer::singleShot(ms.toInt(), &app, &QCoreApplication::quit);
    return app.exec();
}
