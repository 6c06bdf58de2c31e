#pragma once

#include "library/GridColumns.h"
#include "library/RomTable.h"

#include <QAbstractTableModel>
#include <functional>

namespace talvik::ui::library {

// One ROM grid (the library or the MultiROM list) as a table model. Model column n is grid
// position n: every cell goes through the row-order table, so a column move is a change of the
// table followed by columnOrderChanged(), and the rows themselves never move. Model row r is the
// table's ROM row r + 1; the header row is the view's header.
class RomGridModel final : public QAbstractTableModel, private talvik::library::RomTableObserver {
    Q_OBJECT

public:
    // Both references outlive the model; the model becomes the table's observer.
    RomGridModel(talvik::library::RomTable& table, const talvik::library::RowOrderTable& rowOrder,
                 QObject* parent = nullptr);
    ~RomGridModel() override;

    // The table's row number of a model index's row.
    static int gridRow(const QModelIndex& index) { return index.row() + 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The row-order table changed: titles and every cell move to their new positions.
    void columnOrderChanged();

    // Rows the core warns of: a non-empty text marks the row (red text, "! " before its SRAM
    // cell) and is its tooltip. Call warningsChanged() when the texts may have changed.
    void setRowWarning(std::function<QString(int gridRow)> warning);
    void warningsChanged();

    // While held, rows appended to the table stay out of the view until the hold ends or another
    // change needs them shown. A scan appends thousands of rows one at a time with events
    // pumped in between, and a view told of each one lays itself out again at every pump.
    void setAppendsHeld(bool held);

private:
    void rowsAboutToBeInserted(int first, int last) override;
    void rowsInserted() override;
    void rowsAboutToBeRemoved(int first, int last) override;
    void rowsRemoved() override;
    void layoutAboutToChange() override;
    void layoutChanged() override;
    void rowsChanged(int first, int last) override;
    void showHeldRows();

    talvik::library::RomTable& m_table;
    const talvik::library::RowOrderTable& m_rowOrder;
    std::function<QString(int)> m_rowWarning;
    int m_shownRows = 0;  // the table's first rows, as far as the view knows them
    bool m_appendsHeld = false;
    bool m_insertAnnounced = false;
};

}  // namespace talvik::ui::library
