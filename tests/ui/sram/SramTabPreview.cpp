// Shows the main window's "SRAM" tab over a MultiROM flashed into the simulated X-Changer, after
// one save to a file. With "menu" the grid's menu is open as well. Ends after ten seconds.
#include "SramTab.h"
#include "ui/PopupMenus.h"
#include "ui/UpperTabs.h"
#include "ui/sram/SramColumnWidths.h"

#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <cstdio>

using namespace talvik;

// Goes through the same steps as a user: flash, analyse, select, save. A failed flash returns 1
// before any window is built.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool withMenu = app.arguments().contains(QStringLiteral("menu"));

    sram::test::SramBench bench;
    // The two four-bank games share banks 12 to 15, the last of the 16 banks that the SRAM pattern
    // below fills.
    const std::vector<ui::sram::test::SavedGame> games = {{"POCKET QUEST", 4, 12},
                                                          {"NO SAVE HERE", 0, 0},
                                                          {"RACER DELUXE", 1, 3},
                                                          {"PUZZLE BOX", 1, 5},
                                                          {"DUNGEON DEEP", 4, 12}};
    if (!ui::sram::test::flashInto(bench, ui::sram::test::multiRomImage(games),
                                   sram::test::sramPattern(16 * 8192))) {
        std::fputs("flashing the simulated cartridge failed\n", stderr);
        return 1;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("TALVIK - SRAM tab"));
    window.resize(631, 330);
    ui::UpperTabs tabs = ui::buildUpperTabs(&window);
    tabs.tabs->setGeometry(window.rect());
    ui::PopupMenus menus = ui::buildPopupMenus(&window);
    // The pointer is not kept because the grid owns the controller.
    new ui::sram::SramTabController(
        ui::sram::SramTabWidgets{*tabs.sramGrid, *tabs.sramToPc, *tabs.pcToSram, *tabs.sramStatus,
                                 *menus.sram, *menus.loadMarkedSram, *menus.saveMarkedSram,
                                 *menus.reanalyseCart},
        bench.manager, bench.dialogs);
    tabs.tabs->setCurrentIndex(static_cast<int>(ui::UpperTab::Sram));
    window.move(0, 0);
    window.show();

    // The analysis has to come before the selection below, since it puts the games into the grid.
    menus.sram->findChild<QAction*>(QStringLiteral("ReanalyseCartAction"))->trigger();
    ui::sram::fitSramColumns(*tabs.sramGrid, tabs.sramGrid->width());
    // Model rows count from 0 and the game without a save is not listed, so row 1 is RACER DELUXE,
    // the third entry above.
    tabs.sramGrid->selectRow(1);
    // The answer must be waiting before the click, which asks the bench's dialogs for a file name.
    bench.dialogs.answers.assign(1, bench.path(QStringLiteral("racer.sav")));
    tabs.sramToPc->click();

    if (withMenu) {
        // The timer fires only once app.exec() runs, with the window already shown. Row 3 is the
        // fourth listed game, DUNGEON DEEP.
        QTimer::singleShot(300, [&] {
            const QRect row = tabs.sramGrid->visualRect(tabs.sramGrid->model()->index(3, 0));
            Q_EMIT tabs.sramGrid->customContextMenuRequested(row.center());
        });
    }
    QTimer::singleShot(10000, &app, &QApplication::quit);
    return app.exec();
}
