#pragma once

#include <QString>
#include <vector>

namespace talvik::sram {

class SramGrid;

// The SRAM tab's grid widget follows the model through this.
class SramGridObserver {
public:
    virtual ~SramGridObserver() = default;
    virtual void sramGridChanged(const SramGrid& grid) = 0;
};

// The SRAM games grid below its header row: the game's name and its SRAM size text per row.
// The empty state is one blank row (two rows with the header).
class SramGrid final {
public:
    struct Row {
        QString name;
        QString size;
        bool operator==(const Row&) const = default;
    };

    SramGrid() { reset(); }

    void setObserver(SramGridObserver* observer) { m_observer = observer; }

    void reset();
    // Row `row` (1 upward); rows up to it are added blank as needed.
    void setRow(int row, const QString& name, const QString& size);

    // Rows below the header, at least one.
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Row `row` (1 upward); a blank row outside the grid.
    Row row(int row) const;
    bool isEmpty() const { return m_rows.size() == 1 && m_rows.front() == Row{}; }

private:
    void changed();

    std::vector<Row> m_rows;
    SramGridObserver* m_observer = nullptr;
};

}  // namespace talvik::sram
