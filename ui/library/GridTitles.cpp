/*
 * Turns the SRAM grid's header titles into Qt strings and sets a grid's scroll-bar policies from
 * one flag.
 */
#include "ui/library/GridTitles.h"

#include "library/Columns.h"

#include <QTableView>

namespace talvik::ui::library {

QStringList sramGridTitles() {
    return {QString::fromLatin1(talvik::library::kSramGridTitles[0]),
            QString::fromLatin1(talvik::library::kSramGridTitles[1])};
}

void applyScrollBars(QTableView& grid, bool horizontalBars) {
    // Even when allowed, the bar appears only while the columns are wider than the view.
    grid.setHorizontalScrollBarPolicy(horizontalBars ? Qt::ScrollBarAsNeeded
                                                     : Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

}  // namespace talvik::ui::library
