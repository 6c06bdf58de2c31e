#pragma once

#include "library/Columns.h"
#include "library/RowLists.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace talvik {
class EventPump;
}

namespace talvik::library {

// The nine cells of one ROM row, kept by logical column; where a column shows is the business of
// the row-order table, so moving a column never touches the rows.
using RowCells = std::array<QString, kColumnCount>;

// A row with its entry of the seven lists, as a grid takes it.
struct TableRow {
    RowCells cells;
    RowListEntry lists;
};

// Told about every change, so a table model can sit on a RomTable. Rows are numbered as in the
// grid: 1 to count().
class RomTableObserver {
public:
    virtual ~RomTableObserver() = default;
    virtual void rowsAboutToBeInserted(int first, int last) = 0;
    virtual void rowsInserted() = 0;
    virtual void rowsAboutToBeRemoved(int first, int last) = 0;
    virtual void rowsRemoved() = 0;
    // Covers moves, exchanges, sorting and clearing: any change of which row is where.
    virtual void layoutAboutToChange() = 0;
    virtual void layoutChanged() = 0;
    virtual void rowsChanged(int first, int last) = 0;
};

// One ROM grid (the library or the MultiROM list): its rows, its TRowLists and its 16-bit row
// counter. Row 0 is the header row: it has no cells here but owns entry 0 of the lists. Every
// operation that adds, inserts, moves, exchanges or removes a row does the same to all seven
// lists, which is why the lists are only reachable read-only.
class RomTable {
public:
    // The row counter is 16 bits wide; a table refuses rows beyond it.
    static constexpr int kMaxRows = 65535;

    RomTable() = default;
    RomTable(const RomTable&) = delete;
    RomTable& operator=(const RomTable&) = delete;

    void setObserver(RomTableObserver* observer) { m_observer = observer; }

    int count() const { return m_counter; }
    bool isEmpty() const { return m_counter == 0; }
    // The grid's row count: the header row plus the ROM rows.
    int rowCount() const { return m_counter + 1; }
    bool isRomRow(int row) const { return row >= 1 && row <= m_counter; }

    const QString& cell(int row, Column column) const;
    const RowCells& cells(int row) const;
    void setCell(int row, Column column, const QString& text);

    const TRowLists& lists() const { return m_lists; }
    RowListEntry listEntry(int row) const { return m_lists.entry(row); }
    void setListEntry(int row, const RowListEntry& entry);
    void setPalettes(int row, const QString& bg, const QString& obj, const QString& win);
    void setInMultiRom(int row, bool inMultiRom);
    void setSize(int row, const QString& sizeBytes, bool settled);

    // Room for `rows` ROM rows without growing, for callers that know how many are coming.
    void reserve(int rows);
    // False (and nothing changed) when the counter is full.
    bool appendRow(RowCells cells, const RowListEntry& entry);
    // `row` from 1 to count() + 1; the rows from there move down.
    bool insertRow(int row, RowCells cells, const RowListEntry& entry);
    // Takes the row out and puts it back at `to` (both 1..count()).
    void moveRow(int from, int to);
    void exchangeRows(int a, int b);
    void removeRow(int row);
    // Puts the rows in the order given: newOrder[i] is the current number of the row that is to
    // become row i + 1. Must be a permutation of 1..count().
    void reorderRows(const std::vector<int>& newOrder);
    // No ROM rows, lists reset to the header entry. With a pump, the old rows are let go in
    // slices with events in between, the table already empty: 50,000 rows take tens of
    // milliseconds to free.
    void clear(EventPump* pump = nullptr);

    // First row at or after `fromRow` whose "File" cell names the same file as `path` (letter
    // case counts where the file system tells it apart); 0 when there is none.
    int findFile(const QString& path, int fromRow = 1) const;

private:
    std::vector<RowCells> m_rows;  // m_rows[i] is row i + 1
    TRowLists m_lists;
    std::uint16_t m_counter = 0;
    RomTableObserver* m_observer = nullptr;
};

}  // namespace talvik::library
