/*
 * Fills the list and the "Patches" tab with a fixed set of patches by working the widgets from
 * code. The second game comes first and gets the IPS patch, then the first game gets two valid
 * codes, both switched on. The last step decides which patch the tab is left on.
 */
#include "PatchesScene.h"

#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/patches/PatchesPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace talvik::ui::test {

namespace {

template <typename T>
T* child(ui::ShellSession& session, const char* name) {
    return session.patchesPanel().findChild<T*>(QLatin1String(name));
}

// setText() does not emit textEdited, which Qt keeps for user input, so the signal is sent by
// hand.
void edit(QLineEdit* field, const QString& text) {
    field->setText(text);
    Q_EMIT field->textEdited(text);
}

// The kind is the index in the box: 0 for Game Genie, 1 for IPS, where the code is the file's
// path. setCurrentIndex() does not emit activated, so that signal follows by hand too.
void newPatch(ui::ShellSession& session, const QString& description, int kind,
              const QString& code) {
    session.window().lowerTabs().addPatch->click();
    edit(child<QLineEdit>(session, "PatchDescriptionEdit"), description);
    auto* kindBox = child<QComboBox>(session, "PatchKindBox");
    kindBox->setCurrentIndex(kind);
    Q_EMIT kindBox->activated(kind);
    edit(child<QLineEdit>(session, "PatchCodeEdit"), code);
}

// Rows count from 1, the lines in checkLine() from 0.
void selectListRow(ui::ShellSession& session, int row) {
    QTableView* grid = session.window().lowerTabs().multiRomGrid;
    grid->setCurrentIndex(grid->model()->index(row - 1, 0));
}

void checkLine(ui::ShellSession& session, int line) {
    auto* list = child<QListWidget>(session, "PatchList");
    list->setCurrentRow(line);
    list->item(line)->setCheckState(Qt::Checked);
}

}  // namespace

void makePatchesScene(ui::ShellSession& session, const QStringList& roms, const QString& ips,
                      const QString& shown) {
    for (const QString& rom : roms) session.multiRomTab().list().AddFile(rom, true);
    session.window().lowerTabs().tabs->setCurrentIndex(static_cast<int>(ui::LowerTab::Patches));
    // With a single ROM there is no second row, so the IPS patch is left out and "ips" ends on the
    // first code.
    if (roms.size() >= 2) {
        selectListRow(session, 2);
        newPatch(session, QStringLiteral("Translation fix"), 1, ips);
        checkLine(session, 0);
    }
    selectListRow(session, 1);
    newPatch(session, QStringLiteral("Infinite lives"), 0, QStringLiteral("00A-17B-C49"));
    checkLine(session, 0);
    newPatch(session, QStringLiteral("Start on level 5"), 0, QStringLiteral("3E8-4AF"));
    checkLine(session, 1);
    if (shown == QLatin1String("invalid")) {
        // G is no hexadecimal digit, which makes the code invalid.
        newPatch(session, QStringLiteral("Typo"), 0, QStringLiteral("3E8-4AG"));
    } else if (shown == QLatin1String("ips") && roms.size() >= 2) {
        selectListRow(session, 2);
    } else {
        child<QListWidget>(session, "PatchList")->setCurrentRow(0);
    }
}

}  // namespace talvik::ui::test
