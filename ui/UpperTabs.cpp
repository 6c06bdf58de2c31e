/*
 * Builds the upper tab set and returns plain pointers to its widgets, for the caller to fill and
 * connect. buildUpperTabs() adds the pages one by one, and sramPage() and searchDirsPage() write
 * their own widgets into the same struct on the way. The widgets belong to their Qt parents, so
 * the pointers are good only while the tab widget lives.
 */
#include "ui/UpperTabs.h"

#include "ui/GridSetup.h"
#include "ui/HeaderOnlyModel.h"
#include "ui/LogPane.h"
#include "ui/PageSetup.h"
#include "ui/Pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace talvik::ui {

namespace {

QWidget* sramPage(UpperTabs& t, QWidget* parent) {
    const auto [page, layout] = makePaddedPage(parent, "SramPage");
    t.sramGrid = makeGrid(page, "StringGrid2", sramGridTitles(), false, 16);
    t.sramGrid->setToolTip(QStringLiteral("Select game for loading/saving SRAM."));
    layout->addWidget(t.sramGrid, 1);
    // Made without a parent; addLayout() at the end hands the row to the page's layout, which then
    // owns it.
    auto* row = new QHBoxLayout;
    // The arrows alone do not say which way a save goes; the hints are off while locked.
    t.sramToPc = toolButton(page, "SramToPcButton", ToolGlyph::SramToPc,
                            QStringLiteral("Transfer SRAM from selected game to PC"),
                            QStringLiteral("Save to PC"));
    t.pcToSram = toolButton(page, "PcToSramButton", ToolGlyph::PcToSram,
                            QStringLiteral("Transfer SRAM-file from PC to selected game."),
                            QStringLiteral("Load to cartridge"));
    t.sramStatus = new QLabel(page);
    t.sramStatus->setObjectName(QStringLiteral("SramStatus"));
    t.sramStatus->setFrameShape(QFrame::StyledPanel);
    t.sramStatus->setFrameShadow(QFrame::Sunken);
    t.sramStatus->setToolTip(QStringLiteral("SRAM-Manager status."));
    // One above the other, so the status pane keeps most of the width for its lines.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    for (QToolButton* button : {t.sramToPc, t.pcToSram}) {
        // Both buttons fill the column's width, so their edges line up although the captions
        // differ in length.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    // Takes up the spare height, so the buttons stay together at the top beside a tall status
    // pane.
    buttons->addStretch(1);
    row->addLayout(buttons);
    row->addWidget(t.sramStatus, 1);
    layout->addLayout(row);
    return page;
}

QWidget* searchDirsPage(UpperTabs& t, QWidget* parent) {
    const auto [page, layout] = makePaddedPage(parent, "SearchDirsPage");
    t.searchDirList = new QListWidget(page);
    t.searchDirList->setObjectName(QStringLiteral("SearchDirList"));
    // With this policy a right click only emits customContextMenuRequested(); the menu itself is
    // up to whoever connects to that signal.
    t.searchDirList->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(t.searchDirList, 1);
    auto* row = new QHBoxLayout;
    t.addSearchDir = toolButton(page, "AddSearchDirButton", ToolGlyph::AddFolder,
                                QStringLiteral("Add a Searchdir"));
    t.removeSearchDir = toolButton(page, "RemoveSearchDirButton", ToolGlyph::RemoveFolder,
                                   QStringLiteral("Remove a Searchdir"));
    row->addWidget(t.addSearchDir);
    row->addWidget(t.removeSearchDir);
    row->addStretch(1);
    layout->addLayout(row);
    return page;
}

}  // namespace

UpperTabs buildUpperTabs(QWidget* parent) {
    UpperTabs t;
    t.tabs = new QTabWidget(parent);
    t.tabs->setObjectName(QStringLiteral("UpperTabs"));
    t.libraryGrid = makeGrid(t.tabs, "SortGrid1", romGridTitles(), true, 18);
    // Keeps the view from sorting its model by itself when a header is clicked.
    t.libraryGrid->setSortingEnabled(false);
    // The order of the addTab() calls gives the tab indexes, and these must match the UpperTab
    // values: Roms 0, Sram 1, Log 2, SearchDirs 3. A tab added or moved here needs the same change
    // in the enum.
    t.tabs->addTab(t.libraryGrid, QStringLiteral("ROMs"));
    t.tabs->addTab(sramPage(t, t.tabs), QStringLiteral("SRAM"));
    t.logPane = new LogPane(t.tabs);
    t.logPane->setObjectName(QStringLiteral("LogPane"));
    t.tabs->addTab(t.logPane, QStringLiteral("Log"));
    t.tabs->addTab(searchDirsPage(t, t.tabs), QStringLiteral("Search Dirs"));
    // An explicit minimum takes the place of the one from the size hint, so the tabs can be
    // squeezed down to 36 pixels even where the pages would ask for more.
    t.tabs->setMinimumHeight(36);
    return t;
}

}  // namespace talvik::ui
