#pragma once

#include <QStringList>

class QTableView;
class QWidget;

namespace talvik::ui {

// A grid as the program's grids behave: whole rows selected, columns sized and moved by mouse.
QTableView* makeGrid(QWidget* parent, const char* name, const QStringList& titles, bool multiSelect,
                     int rowHeight);

}  // namespace talvik::ui
