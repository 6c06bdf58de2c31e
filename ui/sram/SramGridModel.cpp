/*
 * Presents the SRAM grid to a Qt view through m_rows, a copy of its rows. The model registers as
 * the grid's observer, and sramGridChanged() first matches the number of rows, then copies their
 * contents.
 */
#include "ui/sram/SramGridModel.h"

#include "library/Columns.h"

namespace talvik::ui::sram {

SramGridModel::SramGridModel(talvik::sram::SramGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid) {
    // The grid counts its rows from 1, m_rows from 0.
    for (int r = 1; r <= m_grid.rowCount(); ++r) m_rows.push_back(m_grid.row(r));
    m_grid.setObserver(this);
}

SramGridModel::~SramGridModel() {
    // The grid must outlive the model; without this it would keep a pointer to a destroyed
    // observer.
    m_grid.setObserver(nullptr);
}

int SramGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SramGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant SramGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount()) return {};
    const talvik::sram::SramGrid::Row& row = m_rows[static_cast<std::size_t>(index.row())];
    return index.column() == NameColumn ? row.name : row.size;
}

QVariant SramGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return {};
    return QString::fromLatin1(talvik::library::kSramGridTitles[section]);
}

void SramGridModel::sramGridChanged(const talvik::sram::SramGrid& grid) {
    const int shown = rowCount();
    const int wanted = grid.rowCount();
    // Rows go at the end, whichever game went: from 5 to 3 rows, indexes 3 and 4 are removed.
    if (wanted < shown) {
        beginRemoveRows({}, wanted, shown - 1);
        m_rows.resize(static_cast<std::size_t>(wanted));
        endRemoveRows();
    } else if (wanted > shown) {
        beginInsertRows({}, shown, wanted - 1);
        m_rows.resize(static_cast<std::size_t>(wanted));
        endInsertRows();
    }
    // Slots on rowsRemoved have run by now, so they still saw the old contents in the remaining
    // rows.
    for (int r = 0; r < wanted; ++r) m_rows[static_cast<std::size_t>(r)] = grid.row(r + 1);
    Q_EMIT dataChanged(index(0, NameColumn), index(wanted - 1, SizeColumn));
}

}  // namespace talvik::ui::sram
