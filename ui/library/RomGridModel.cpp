/*
 * Presents a core ROM table to a view, translating table rows counted from 1 to model rows counted
 * from 0, and grid positions to columns through the row-order table. As the table's observer it
 * turns announced changes into the begin and end calls that Qt's models require. m_shownRows is
 * the row count the view has been told; it falls behind the table while appends are held, and the
 * next announced insertion, removal or reset brings it level.
 */
#include "ui/library/RomGridModel.h"

#include <QColor>
#include <algorithm>

namespace talvik::ui::library {

using talvik::library::Column;

RomGridModel::RomGridModel(talvik::library::RomTable& table,
                           const talvik::library::RowOrderTable& rowOrder, QObject* parent)
    : QAbstractTableModel(parent),
      m_table(table),
      m_rowOrder(rowOrder),
      m_shownRows(table.count()) {
    m_table.setObserver(this);
}

// The table outlives the model and would otherwise go on calling a destroyed observer.
RomGridModel::~RomGridModel() {
    m_table.setObserver(nullptr);
}

int RomGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shownRows;
}

int RomGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : talvik::library::kColumnCount;
}

QVariant RomGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole) return {};
    const int row = gridRow(index);
    if (row > m_shownRows || !m_table.isRomRow(row)) return {};
    const std::optional<Column> column =
        talvik::library::columnAtPosition(m_rowOrder, index.column());
    if (!column) return {};
    const QString warning = m_rowWarning ? m_rowWarning(row) : QString();
    switch (role) {
        case Qt::ForegroundRole:
            return warning.isEmpty() ? QVariant() : QVariant(QColor(255, 0, 0));
        case Qt::ToolTipRole:
            return warning.isEmpty() ? QVariant() : QVariant(warning);
        default:
            break;
    }
    if (*column == Column::Sram && !warning.isEmpty())
        return QStringLiteral("! ") + m_table.cell(row, *column);
    return m_table.cell(row, *column);
}

void RomGridModel::setRowWarning(std::function<QString(int gridRow)> warning) {
    m_rowWarning = std::move(warning);
    warningsChanged();
}

// With no rows shown the lower corner would be row -1, so no signal is sent.
void RomGridModel::warningsChanged() {
    if (m_shownRows > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_shownRows - 1, talvik::library::kColumnCount - 1));
}

QVariant RomGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= talvik::library::kColumnCount) return {};
    return talvik::library::headerTitles(m_rowOrder)[static_cast<std::size_t>(section)];
}

void RomGridModel::columnOrderChanged() {
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, talvik::library::kColumnCount - 1);
    if (m_shownRows > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_shownRows - 1, talvik::library::kColumnCount - 1));
}

void RomGridModel::setAppendsHeld(bool held) {
    m_appendsHeld = held;
    if (!held) showHeldRows();
}

// With 10 rows shown and 13 in the table, model rows 10 to 12 are inserted. m_shownRows changes
// between begin and end because rowCount answers from it.
void RomGridModel::showHeldRows() {
    if (m_shownRows >= m_table.count()) return;
    beginInsertRows({}, m_shownRows, m_table.count() - 1);
    m_shownRows = m_table.count();
    endInsertRows();
}

// With 10 rows in the table, first = 11 is an append and first = 4 is not. A held append leaves
// m_insertAnnounced false, so rowsInserted sends no endInsertRows without its begin.
void RomGridModel::rowsAboutToBeInserted(int first, int last) {
    // The table still has its old count here: `first` beyond it is an append.
    if (m_appendsHeld && first == m_table.count() + 1) return;
    // Without this, a view showing 10 of 13 rows would see the count jump to 14 after a single row
    // was announced.
    showHeldRows();
    beginInsertRows({}, first - 1, last - 1);
    m_insertAnnounced = true;
}

void RomGridModel::rowsInserted() {
    if (!m_insertAnnounced) return;
    m_insertAnnounced = false;
    m_shownRows = m_table.count();
    endInsertRows();
}

void RomGridModel::rowsAboutToBeRemoved(int first, int last) {
    showHeldRows();
    beginRemoveRows({}, first - 1, last - 1);
}

void RomGridModel::rowsRemoved() {
    m_shownRows = m_table.count();
    endRemoveRows();
}

// A reset makes the view drop its selection and current cell; RomGridColumns answers modelReset by
// putting the widths back.
void RomGridModel::layoutAboutToChange() {
    beginResetModel();
}

void RomGridModel::layoutChanged() {
    // A reset tells the view everything anew, held rows included.
    m_shownRows = m_table.count();
    endResetModel();
}

// With 10 rows shown, table rows 9 to 12 become model rows 8 and 9, while 11 to 12 are clipped to
// an empty range and nothing is sent.
void RomGridModel::rowsChanged(int first, int last) {
    // Rows the view does not know yet are read when they are shown.
    last = std::min(last, m_shownRows);
    if (first > last) return;
    Q_EMIT dataChanged(index(first - 1, 0), index(last - 1, talvik::library::kColumnCount - 1));
}

}  // namespace talvik::ui::library
