/*
 * Keeps the rows of the games grid, numbered from 1, and tells the observer, if one is set, after
 * each reset or row change.
 */
#include "sram/SramGrid.h"

namespace talvik::sram {

void SramGrid::reset() {
    m_rows.assign(1, Row{});
    changed();
}

void SramGrid::setRow(int row, const QString& name, const QString& size) {
    if (row < 1) return;
    if (row > rowCount()) m_rows.resize(row);
    m_rows[row - 1] = Row{name, size};
    changed();
}

SramGrid::Row SramGrid::row(int row) const {
    if (row < 1 || row > rowCount()) return {};
    return m_rows[row - 1];
}

void SramGrid::changed() {
    if (m_observer) m_observer->sramGridChanged(*this);
}

}  // namespace talvik::sram
