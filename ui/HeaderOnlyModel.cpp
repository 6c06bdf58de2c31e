/*
 * Gives a table view its column headings above an empty body: the stored titles set the column
 * count, and the row count stays zero.
 */
#include "ui/HeaderOnlyModel.h"

namespace talvik::ui {

HeaderOnlyModel::HeaderOnlyModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), m_titles(std::move(titles)) {}

int HeaderOnlyModel::rowCount(const QModelIndex& parent) const {
    Q_UNUSED(parent);
    return 0;
}

int HeaderOnlyModel::columnCount(const QModelIndex& parent) const {
    // A valid parent would be a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant HeaderOnlyModel::data(const QModelIndex&, int) const {
    return {};
}

QVariant HeaderOnlyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The bounds are checked here because indexing a QStringList outside 0 to size() - 1 is not
    // allowed.
    if (section < 0 || section >= m_titles.size()) return {};
    return m_titles[section];
}

QStringList romGridTitles() {
    return {QStringLiteral("Title"), QStringLiteral("File"), QStringLiteral("CRC"),
            QStringLiteral("CC"),    QStringLiteral("CGB"),  QStringLiteral("SGB"),
            QStringLiteral("MBit"),  QStringLiteral("SRAM"), QStringLiteral("Share")};
}

QStringList sramGridTitles() {
    return {QStringLiteral("ROM Title"), QStringLiteral("SRAM")};
}

}  // namespace talvik::ui
