/*
 * Holds the areas by grid row and the count of rows the latest analysis filled.
 */
#include "sram/CartContents.h"

namespace talvik::sram {

SramArea CartContents::area(int row) const {
    if (row < 1 || row > static_cast<int>(m_areas.size())) return {};
    return m_areas[row - 1];
}

void CartContents::setArea(int row, SramArea area) {
    if (row < 1) return;
    // Rows skipped over get default areas, and resizing never drops older entries.
    if (row > static_cast<int>(m_areas.size())) m_areas.resize(row);
    m_areas[row - 1] = area;
    if (row > m_analysedRows) m_analysedRows = row;
}

void CartContents::beginAnalysis() {
    m_analysedRows = 0;
    m_unsupportedRamSize.reset();
    m_identity = {};
}

}  // namespace talvik::sram
