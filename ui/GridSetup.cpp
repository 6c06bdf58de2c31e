#include "ui/GridSetup.h"

#include "ui/HeaderOnlyModel.h"

#include <QFont>
#include <QHeaderView>
#include <QTableView>

namespace talvik::ui {

QTableView* makeGrid(QWidget* parent, const char* name, const QStringList& titles, bool multiSelect,
                     int rowHeight) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    // The default column widths are shares of a grid some 600 pixels wide; at the desktop's
    // usual font size texts like "256 kBit" would not fit their column.
    QFont font = grid->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    grid->setFont(font);
    grid->setModel(new HeaderOnlyModel(titles, grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move within the grid; Tab goes on to the next control, so the keyboard
    // is never caught in a grid.
    grid->setTabKeyNavigation(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setMinimumSectionSize(0);
    return grid;
}

}  // namespace talvik::ui
