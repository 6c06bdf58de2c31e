/*
 * Stores a grid's rows and keeps the seven hidden lists parallel to them through each insertion,
 * move, removal and reordering. Row r sits at m_rows[r - 1] but at index r in the lists, whose
 * entry 0 is the header's, so the two are indexed differently throughout. Changes of structure are
 * bracketed by a pair of observer calls, one before and one after, while edits of a single row are
 * reported once, after the write.
 */
#include "library/RomTable.h"

#include "app/EventPump.h"
#include "app/PathComparison.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace talvik::library {

namespace {

constexpr std::size_t kRowsFreedPerPump = 4096;

template <typename Fn>
void forEachList(TRowLists& lists, Fn&& fn) {
    // A list left out here would miss moves, exchanges and removals and fall out of step with the
    // rows. insertEntry and reorderRows name the seven lists on their own and have to match.
    for (QStringList* list :
         {&lists.BgPalette, &lists.ObjPalette, &lists.WinPalette, &lists.InMultiRom,
          &lists.SizeBytes, &lists.SramKbit, &lists.SizeSettled})
        fn(*list);
}

void insertEntry(TRowLists& lists, int index, const RowListEntry& e) {
    lists.BgPalette.insert(index, e.bgPalette);
    lists.ObjPalette.insert(index, e.objPalette);
    lists.WinPalette.insert(index, e.winPalette);
    lists.InMultiRom.insert(index, e.inMultiRom);
    lists.SizeBytes.insert(index, e.sizeBytes);
    lists.SramKbit.insert(index, e.sramKbit);
    lists.SizeSettled.insert(index, e.sizeSettled);
}

}  // namespace

// The reference points into m_rows, so it doesn't survive an operation that inserts, removes,
// reorders or clears rows.
const QString& RomTable::cell(int row, Column column) const {
    return cells(row)[static_cast<std::size_t>(columnIndex(column))];
}

const RowCells& RomTable::cells(int row) const {
    assert(isRomRow(row));
    return m_rows[static_cast<std::size_t>(row - 1)];
}

void RomTable::setCell(int row, Column column, const QString& text) {
    assert(isRomRow(row));
    m_rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(columnIndex(column))] = text;
    if (m_observer) m_observer->rowsChanged(row, row);
}

void RomTable::setListEntry(int row, const RowListEntry& entry) {
    assert(isRomRow(row));
    m_lists.setEntry(row, entry);
    if (m_observer) m_observer->rowsChanged(row, row);
}

void RomTable::setPalettes(int row, const QString& bg, const QString& obj, const QString& win) {
    assert(isRomRow(row));
    m_lists.BgPalette[row] = bg;
    m_lists.ObjPalette[row] = obj;
    m_lists.WinPalette[row] = win;
    if (m_observer) m_observer->rowsChanged(row, row);
}

void RomTable::setInMultiRom(int row, bool inMultiRom) {
    assert(isRomRow(row));
    m_lists.InMultiRom[row] = inMultiRom ? QStringLiteral("1") : QString();
    if (m_observer) m_observer->rowsChanged(row, row);
}

void RomTable::setSize(int row, const QString& sizeBytes, bool settled) {
    assert(isRomRow(row));
    m_lists.SizeBytes[row] = sizeBytes;
    m_lists.SizeSettled[row] = settled ? QStringLiteral("1") : QString();
    if (m_observer) m_observer->rowsChanged(row, row);
}

void RomTable::reserve(int rows) {
    m_rows.reserve(static_cast<std::size_t>(rows));
    // One more than the rows, for the header entry.
    forEachList(m_lists, [rows](QStringList& list) { list.reserve(rows + 1); });
}

// The position is one past the last row, which insertRow accepts, so only a full counter can
// refuse it.
bool RomTable::appendRow(RowCells cells, const RowListEntry& entry) {
    return insertRow(m_counter + 1, std::move(cells), entry);
}

bool RomTable::insertRow(int row, RowCells cells, const RowListEntry& entry) {
    // Checked before the observer hears anything, so a refusal leaves no announcement without its
    // rowsInserted. The limit also keeps the 16-bit counter from wrapping from 65535 to 0.
    if (m_counter >= kMaxRows || row < 1 || row > m_counter + 1) return false;
    if (m_observer) m_observer->rowsAboutToBeInserted(row, row);
    m_rows.insert(m_rows.begin() + (row - 1), std::move(cells));
    insertEntry(m_lists, row, entry);
    ++m_counter;
    if (m_observer) m_observer->rowsInserted();
    return true;
}

void RomTable::moveRow(int from, int to) {
    assert(isRomRow(from) && isRomRow(to));
    if (from == to) return;
    if (m_observer) m_observer->layoutAboutToChange();
    RowCells moved = std::move(m_rows[static_cast<std::size_t>(from - 1)]);
    m_rows.erase(m_rows.begin() + (from - 1));
    // `to` is the row's final number, counted after the erase: with A B C D, moving 1 to 3 leaves
    // B C D, then puts A at index 2, giving B C A D. QStringList::move counts the same way.
    m_rows.insert(m_rows.begin() + (to - 1), std::move(moved));
    forEachList(m_lists, [from, to](QStringList& list) { list.move(from, to); });
    if (m_observer) m_observer->layoutChanged();
}

void RomTable::exchangeRows(int a, int b) {
    assert(isRomRow(a) && isRomRow(b));
    if (a == b) return;
    if (m_observer) m_observer->layoutAboutToChange();
    std::swap(m_rows[static_cast<std::size_t>(a - 1)], m_rows[static_cast<std::size_t>(b - 1)]);
    forEachList(m_lists, [a, b](QStringList& list) { list.swapItemsAt(a, b); });
    if (m_observer) m_observer->layoutChanged();
}

void RomTable::removeRow(int row) {
    assert(isRomRow(row));
    if (m_observer) m_observer->rowsAboutToBeRemoved(row, row);
    m_rows.erase(m_rows.begin() + (row - 1));
    forEachList(m_lists, [row](QStringList& list) { list.removeAt(row); });
    --m_counter;
    if (m_observer) m_observer->rowsRemoved();
}

void RomTable::reorderRows(const std::vector<int>& newOrder) {
    assert(static_cast<int>(newOrder.size()) == m_counter);
    if (m_observer) m_observer->layoutAboutToChange();
    // Element i takes the one at `newOrder[i]`; each cycle of the permutation is walked once,
    // moving every element a single time and allocating nothing.
    std::vector<bool> placed(newOrder.size(), false);
    // data() detaches each list once here. The pointers stay good through the loop because nothing
    // in it changes a list's length.
    QString* lists[] = {m_lists.BgPalette.data(),  m_lists.ObjPalette.data(),
                        m_lists.WinPalette.data(), m_lists.InMultiRom.data(),
                        m_lists.SizeBytes.data(),  m_lists.SramKbit.data(),
                        m_lists.SizeSettled.data()};
    // For newOrder {3, 1, 2} and rows A B C: A is set aside, C goes to index 0, B to index 2, and
    // the walk is back at its start, so A fills index 1, giving C A B. The walk ends only because
    // each row number occurs exactly once; a repeated one could keep it from ever returning to its
    // start.
    for (std::size_t start = 0; start < newOrder.size(); ++start) {
        if (placed[start]) continue;
        RowCells cells = std::move(m_rows[start]);
        QString entries[std::size(lists)];
        for (std::size_t l = 0; l < std::size(lists); ++l)
            entries[l] = std::move(lists[l][start + 1]);
        std::size_t at = start;
        while (true) {
            placed[at] = true;
            const std::size_t from = static_cast<std::size_t>(newOrder[at] - 1);
            // A row that keeps its place stops here at once and is put back below.
            if (from == start) break;
            m_rows[at] = std::move(m_rows[from]);
            for (QString* list : lists) list[at + 1] = std::move(list[from + 1]);
            at = from;
        }
        m_rows[at] = std::move(cells);
        for (std::size_t l = 0; l < std::size(lists); ++l) lists[l][at + 1] = std::move(entries[l]);
    }
    if (m_observer) m_observer->layoutChanged();
}

void RomTable::clear(EventPump* pump) {
    if (m_observer) m_observer->layoutAboutToChange();
    // Rows and lists move into locals and the counter drops to 0 before events can run, so a
    // handler sees a consistent empty table and may even fill it again without touching the old
    // data.
    std::vector<RowCells> rows = std::exchange(m_rows, {});
    TRowLists lists = std::exchange(m_lists, TRowLists());
    m_counter = 0;
    if (m_observer) m_observer->layoutChanged();
    // Without a pump, the locals free everything on return.
    if (!pump) return;
    while (!rows.empty()) {
        // The min keeps the unsigned subtraction from going below zero on the last slice: 10,000
        // rows shrink to 5,904, then 1,808, then 0.
        rows.resize(rows.size() - std::min(rows.size(), kRowsFreedPerPump));
        pump->pumpEvents();
    }
    forEachList(lists, [pump](QStringList& list) {
        list.clear();
        pump->pumpEvents();
    });
}

int RomTable::findFile(const QString& path, int fromRow) const {
    // A start below 1 is raised to the first row; one past the last row skips the loop and gives
    // 0.
    for (int row = std::max(fromRow, 1); row <= m_counter; ++row)
        if (samePath(cell(row, Column::File), path)) return row;
    return 0;
}

}  // namespace talvik::library
