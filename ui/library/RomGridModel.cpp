#include "ui/library/RomGridModel.h"

#include <QColor>

namespace talvik::libui {

using library::Column;

RomGridModel::RomGridModel(library::RomTable& table, const library::RowOrderTable& rowOrder,
                           QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_rowOrder(rowOrder) {
    m_table.setObserver(this);
}

RomGridModel::~RomGridModel() {
    m_table.setObserver(nullptr);
}

int RomGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.count();
}

int RomGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : library::kColumnCount;
}

QVariant RomGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole) return {};
    const int row = gridRow(index);
    if (!m_table.isRomRow(row)) return {};
    const std::optional<Column> column = library::columnAtPosition(m_rowOrder, index.column());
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

void RomGridModel::warningsChanged() {
    if (m_table.count() > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_table.count() - 1, library::kColumnCount - 1));
}

QVariant RomGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= library::kColumnCount) return {};
    return library::headerTitles(m_rowOrder)[static_cast<std::size_t>(section)];
}

void RomGridModel::columnOrderChanged() {
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, library::kColumnCount - 1);
    if (m_table.count() > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_table.count() - 1, library::kColumnCount - 1));
}

void RomGridModel::rowsAboutToBeInserted(int first, int last) {
    beginInsertRows({}, first - 1, last - 1);
}

void RomGridModel::rowsInserted() {
    endInsertRows();
}

void RomGridModel::rowsAboutToBeRemoved(int first, int last) {
    beginRemoveRows({}, first - 1, last - 1);
}

void RomGridModel::rowsRemoved() {
    endRemoveRows();
}

void RomGridModel::layoutAboutToChange() {
    beginResetModel();
}

void RomGridModel::layoutChanged() {
    endResetModel();
}

void RomGridModel::rowsChanged(int first, int last) {
    Q_EMIT dataChanged(index(first - 1, 0), index(last - 1, library::kColumnCount - 1));
}

}  // namespace talvik::libui
