#pragma once

#include "sram/SramGrid.h"

#include <QAbstractTableModel>
#include <vector>

namespace talvik::ui::sram {

// The SRAM games grid as a table: "ROM Title" and "SRAM" over the manager's rows.
class SramGridModel final : public QAbstractTableModel, public talvik::sram::SramGridObserver {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, SizeColumn = 1 };

    explicit SramGridModel(talvik::sram::SramGrid& grid, QObject* parent = nullptr);
    ~SramGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void sramGridChanged(const talvik::sram::SramGrid& grid) override;

private:
    talvik::sram::SramGrid& m_grid;
    // What the view was last told, so rows come and go as insertions and removals that keep the
    // columns the user sized.
    std::vector<talvik::sram::SramGrid::Row> m_rows;
};

}  // namespace talvik::ui::sram
