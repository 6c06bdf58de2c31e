/*
 * Builds what the SRAM tab's tests and preview run on: an image with a game table, a simulated
 * cartridge holding it, and a page of widgets driven by a controller. multiRomImage turns a list
 * of games into image bytes and flashInto writes them to a fresh card through a FlashJob. The
 * SramTab constructor then ties grid, buttons, label and menu to the bench's manager and dialogs.
 * The tests flash first and trigger ReanalyseCartAction next, which fills the grid.
 */
#include "SramTab.h"

#include "link/FlashJob.h"
#include "multirom/GameTable.h"
#include "support/FakePorts.h"
#include "support/TestSupport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace talvik::ui::sram::test {

namespace {

// The hint is the whole tooltip and, cut to 12 characters, the button's text: "Transfer SRAM from
// selected game to PC" shows as "Transfer SRA".
QToolButton* button(QWidget* parent, const char* name, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(hint.left(12));
    b->setToolTip(hint);
    return b;
}

}  // namespace

QByteArray multiRomImage(const std::vector<SavedGame>& games) {
    QByteArray block(talvik::multirom::kMenuBlockBytes, '\0');
    int index = 0;
    for (const SavedGame& g : games) {
        talvik::multirom::GameEntry entry;
        entry.title = QString::fromLatin1(g.title);
        entry.sizeBytes = 65536;
        // With any bank count other than 1 or 4 the entry keeps its default slot, but it still
        // takes up an index in the table.
        if (g.banks == 1) entry.slot = {talvik::multirom::SramKind::OneBank, g.firstBank};
        if (g.banks == 4) entry.slot = {talvik::multirom::SramKind::FourBanks, g.firstBank};
        talvik::multirom::WriteGameEntry(block, index++, entry);
    }
    // index has gone up once per game, so it is now the count: four games were written at 0 to 3
    // and leave 4.
    talvik::multirom::WriteGameCount(block, index);
    return talvik::sram::test::menuImage(block.mid(talvik::multirom::kGameCountOffset));
}

SramTab::SramTab() {
    page.resize(800, 320);
    auto* layout = new QVBoxLayout(&page);
    grid = new QTableView(&page);
    grid->setObjectName(QStringLiteral("StringGrid2"));
    grid->verticalHeader()->hide();
    grid->setToolTip(QStringLiteral("Select game for loading/saving SRAM."));
    layout->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    sramToPc = button(&page, "SramToPcButton", "Transfer SRAM from selected game to PC");
    pcToSram = button(&page, "PcToSramButton", "Transfer SRAM-file from PC to selected game.");
    status = new QLabel(&page);
    status->setFrameShape(QFrame::StyledPanel);
    status->setMinimumHeight(48);
    row->addWidget(sramToPc);
    row->addWidget(pcToSram);
    row->addWidget(status, 1);
    layout->addLayout(row);

    menu = new QMenu(&page);
    auto item = [this](const char* name, const char* text) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QLatin1String(name));
        return action;
    };
    QAction* load = item("LoadMarkedSramAction", "Load marked (PC --> SRAM)");
    QAction* save = item("SaveMarkedSramAction", "Save marked (SRAM --> PC)");
    menu->addSeparator();
    QAction* reanalyse = item("ReanalyseCartAction", "Reanalyse Cart");
    // The widgets are handed over dereferenced, so all of them must exist by now.
    controller = new ui::sram::SramTabController(
        ui::sram::SramTabWidgets{*grid, *sramToPc, *pcToSram, *status, *menu, *load, *save,
                                 *reanalyse},
        bench.manager, bench.dialogs);
    page.show();
}

bool flashInto(talvik::sram::test::SramBench& bench, const QByteArray& image,
               const QByteArray& sram) {
    bench.insert(talvik::link::sim::CartKind::Flash16M, QByteArray(), sram);
    const QString file = bench.path(QStringLiteral("multirom.gbc"));
    talvik::test::writeFile(file, image);
    talvik::test::RecordingMessages messages;
    talvik::link::FlashJob job(bench.link, messages);
    const bool flashed = job.flashRomFile(file) == talvik::link::FlashOutcome::Flashed;
    // Cleared whether or not the job succeeded, so a test finds only log entries made after the
    // flashing.
    bench.log.clear();
    return flashed;
}

QAction* SramTab::action(const char* name) const {
    // Finds the action by object name among the menu's children; an unknown name gives null, which
    // the tests would dereference.
    return menu->findChild<QAction*>(QLatin1String(name));
}

}  // namespace talvik::ui::sram::test
