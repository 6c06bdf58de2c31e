#pragma once

#include "library/GridColumns.h"
#include "library/RomTable.h"
#include "support/RomTableText.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class QMimeData;
class QTableView;

namespace talvik::ui::test {

// A ROM file of `units` 32 KB units whose end is not fill, so stripping keeps every unit.
// `ramCode` is the header's RAM size code (2: 64 kbit, 3: 256 kbit, 4: 1024 kbit).
QString writeGameRom(const QString& dir, const QString& title, int units, quint8 ramCode,
                     quint8 seed);
// Adds a file to the library rows as the scan would.
void addLibraryFile(talvik::library::RomTable& rows, const QString& path);

// Drag enter, move and drop of `mime` at `pos` of the grid's viewport, as a real drag sends them.
void dropOnGrid(QTableView* grid, const QMimeData& mime, const QPoint& pos);
// A point of the grid's viewport below its last row.
QPoint belowLastRow(QTableView* grid);
// The centre of a cell, by model row and the column's grid position.
QPoint cellCentre(QTableView* grid, int modelRow, int position);
// Moves the mouse onto the cell and double-clicks it there.
void doubleClickCell(QTableView* grid, int modelRow, int position);

}  // namespace talvik::ui::test
