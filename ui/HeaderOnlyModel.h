#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace talvik::ui {

// A grid's column titles without rows, until the subsystem that owns the rows brings its model.
class HeaderOnlyModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HeaderOnlyModel(QStringList titles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_titles;
};

// "Title", "File", "CRC", "CC", "CGB", "SGB", "MBit", "SRAM", "Share".
QStringList romGridTitles();
// "ROM Title", "SRAM".
QStringList sramGridTitles();

}  // namespace talvik::ui
