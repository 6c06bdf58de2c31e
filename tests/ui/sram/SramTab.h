#pragma once

#include "SramBench.h"
#include "ui/sram/SramTabController.h"

#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

namespace talvik::ui::sram::test {

struct SavedGame {
    QByteArray title;
    int banks = 0;  // 0: no save, 1: 64 kbit, 4: 256 kbit
    int firstBank = 0;
};

// A menu image whose game table lists `games` as the image builder writes it.
QByteArray multiRomImage(const std::vector<SavedGame>& games);
// A blank 16 MBit card with `sram` in the bench's X-Changer, `image` flashed into it by a flash
// job.
bool flashInto(talvik::sram::test::SramBench& bench, const QByteArray& image,
               const QByteArray& sram);

// The SRAM tab's widgets as the main window lays them out, driven by a controller over the
// manager of an SRAM bench.
struct SramTab {
    talvik::sram::test::SramBench bench;
    QWidget page;
    QTableView* grid;
    QToolButton* sramToPc;
    QToolButton* pcToSram;
    QLabel* status;
    QMenu* menu;
    ui::sram::SramTabController* controller;  // owned by the grid, as in the window

    SramTab();

    bool flash(const QByteArray& image, const QByteArray& sram) {
        return flashInto(bench, image, sram);
    }
    QAction* action(const char* name) const;
};

}  // namespace talvik::ui::sram::test
