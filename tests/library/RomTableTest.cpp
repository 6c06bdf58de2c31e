/*
 * Checks that a RomTable keeps its cells and its parallel lists in step through every kind of
 * change, and that an observer is told about each one. Rows count from 1, with entry 0 kept for
 * the header, so the lists are one longer than the number of ROMs. The helpers derive all contents
 * from a title, which lets titlesInOrder rebuild what a row should hold and compare it after each
 * operation.
 */
#include "app/EventPump.h"
#include "library/RomTable.h"

#include <gtest/gtest.h>

using namespace talvik::library;

namespace {

RowCells cellsNamed(const QString& title) {
    RowCells cells;
    cells[columnIndex(Column::Title)] = title;
    cells[columnIndex(Column::File)] = "/roms/" + title + ".gb";
    return cells;
}

RowListEntry entryNamed(const QString& title) {
    RowListEntry entry;
    // Each field gets its own prefix, so a value that slips into a neighbouring list is noticed as
    // well as one that slips into another row.
    entry.bgPalette = "bg-" + title;
    entry.objPalette = "obj-" + title;
    entry.winPalette = "win-" + title;
    // Only "b" is marked, so the marker too can be seen to travel with its row.
    entry.inMultiRom = title == "b" ? "1" : "";
    entry.sizeBytes = "size-" + title;
    entry.sramKbit = "sram-" + title;
    entry.sizeSettled = "set-" + title;
    return entry;
}

// Every row's cells and all seven list entries must still belong to the same ROM.
std::vector<QString> titlesInOrder(const RomTable& table) {
    std::vector<QString> titles;
    EXPECT_EQ(table.lists().size(), table.rowCount());
    for (int row = 1; row <= table.count(); ++row) {
        const QString title = table.cell(row, Column::Title);
        EXPECT_EQ(table.listEntry(row), entryNamed(title)) << "row " << row;
        titles.push_back(title);
    }
    return titles;
}

class RomTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* t : {"a", "b", "c", "d"}) table.appendRow(cellsNamed(t), entryNamed(t));
    }
    RomTable table;
};

using Titles = std::vector<QString>;

}  // namespace

TEST(RomTableEmpty, HasOnlyTheHeaderEntry) {
    RomTable table;
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.lists().size(), 1);
    EXPECT_TRUE(table.lists().SizeBytes.first().isEmpty());
}

TEST_F(RomTableTest, OperationsKeepTheListsParallel) {
    EXPECT_EQ(titlesInOrder(table), (Titles{"a", "b", "c", "d"}));
    table.insertRow(2, cellsNamed("x"), entryNamed("x"));
    EXPECT_EQ(titlesInOrder(table), (Titles{"a", "x", "b", "c", "d"}));
    // The second number is the row's place after the move: "a" leaves row 1 and ends in row 4, and
    // the rows between move up by one.
    table.moveRow(1, 4);
    EXPECT_EQ(titlesInOrder(table), (Titles{"x", "b", "c", "a", "d"}));
    table.exchangeRows(2, 5);
    EXPECT_EQ(titlesInOrder(table), (Titles{"x", "d", "c", "a", "b"}));
    table.removeRow(3);
    EXPECT_EQ(titlesInOrder(table), (Titles{"x", "d", "a", "b"}));
    // Each entry names the old row that goes to that place. From x, d, a, b the new row 1 is old
    // row 2, then old 3, then old 1, which gives d, a, x, b.
    table.reorderRows({2, 3, 1, 4});  // a three-row cycle and a row that stays
    EXPECT_EQ(titlesInOrder(table), (Titles{"d", "a", "x", "b"}));
    table.reorderRows({4, 3, 2, 1});
    EXPECT_EQ(titlesInOrder(table), (Titles{"b", "x", "a", "d"}));
    EXPECT_EQ(table.rowCount(), 5);
    table.clear();
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.lists().size(), 1);
}

TEST_F(RomTableTest, InsertOutsideTheRowsIsRefused) {
    // Row 0 is the header's place, and row 6 would leave a gap after the four rows there are. A
    // refused insert must change nothing.
    EXPECT_FALSE(table.insertRow(0, cellsNamed("x"), entryNamed("x")));
    EXPECT_FALSE(table.insertRow(6, cellsNamed("x"), entryNamed("x")));
    EXPECT_EQ(table.count(), 4);
}

TEST_F(RomTableTest, FindFileReturnsTheFirstRowOfTheFileFromTheGivenRow) {
    table.appendRow(cellsNamed("b"), entryNamed("b"));
    EXPECT_EQ(table.findFile("/roms/b.gb"), 2);
    // Starting at row 3 passes over the first "b" and finds the one appended as row 5. The answer
    // 0 can mean "not found" because it is no ROM's row.
    EXPECT_EQ(table.findFile("/roms/b.gb", 3), 5);
    EXPECT_EQ(table.findFile("/roms/zz.gb"), 0);
}

TEST(RomTableLimit, SixteenBitCounterIsNeverWrapped) {
    RomTable table;
    for (int i = 0; i < RomTable::kMaxRows; ++i) ASSERT_TRUE(table.appendRow({}, {}));
    // A full table refuses the row and reports it, so the caller can tell, and neither the count
    // nor the lists move.
    EXPECT_FALSE(table.appendRow({}, {}));
    EXPECT_EQ(table.count(), RomTable::kMaxRows);
    EXPECT_EQ(table.lists().size(), RomTable::kMaxRows + 1);
}

namespace {

// Writes down what a table model would be told.
class RecordingObserver final : public RomTableObserver {
public:
    void rowsAboutToBeInserted(int first, int last) override { add("insert", first, last); }
    void rowsInserted() override { calls.push_back("inserted"); }
    void rowsAboutToBeRemoved(int first, int last) override { add("remove", first, last); }
    void rowsRemoved() override { calls.push_back("removed"); }
    void layoutAboutToChange() override { calls.push_back("layout"); }
    void layoutChanged() override { calls.push_back("laid out"); }
    void rowsChanged(int first, int last) override { add("changed", first, last); }
    std::vector<std::string> calls;

private:
    // One text per call, such as "insert 5-5", keeps kind, range and order together, so a single
    // comparison checks them all.
    void add(const char* what, int first, int last) {
        calls.push_back(std::string(what) + " " + std::to_string(first) + "-" +
                        std::to_string(last));
    }
};

}  // namespace

TEST_F(RomTableTest, ObserverHearsOfEveryChange) {
    RecordingObserver observer;
    table.setObserver(&observer);
    table.appendRow(cellsNamed("e"), entryNamed("e"));
    table.setCell(2, Column::Title, "B");
    table.setInMultiRom(3, true);
    table.exchangeRows(1, 2);
    table.removeRow(5);
    table.clear();
    table.appendRow({}, {});
    using Calls = std::vector<std::string>;
    // Inserting and removing come as a pair of calls around the change, while setting a cell or
    // marker gives one call for its row. Exchanging rows and clearing are told as a layout change,
    // not as removals, so the row after clear is announced as 1-1.
    EXPECT_EQ(observer.calls,
              (Calls{"insert 5-5", "inserted", "changed 2-2", "changed 3-3", "layout", "laid out",
                     "remove 5-5", "removed", "layout", "laid out", "insert 1-1", "inserted"}));
}

// A large table is freed with events in between; they find it empty already, and the texts the
// rows held are let go.
TEST(RomTableClear, WithAPumpEventsRunWhileTheOldRowsAreFreed) {
    RomTable table;
    // toUpper makes a new string with a reference count of its own. The literal's text is static
    // data without one, so isDetached could not show on it whether the rows had let go.
    const QString shared = QString(QStringLiteral("held by every row")).toUpper();
    for (int i = 0; i < 10000; ++i) {
        RowListEntry entry;
        entry.sizeBytes = shared;
        table.appendRow(cellsNamed(QString::number(i)), entry);
    }
    struct EmptyTableSeen final : talvik::EventPump {
        explicit EmptyTableSeen(const RomTable& t) : table(t) {}
        void pumpEvents() override {
            ++pumps;
            // The pump looks at the table in the middle of clear. Both the count and the lists
            // must already be in their empty state, or an event could reach rows that are being
            // freed.
            EXPECT_EQ(table.count(), 0);
            EXPECT_EQ(table.lists().size(), 1);
        }
        const RomTable& table;
        int pumps = 0;
    } pump(table);
    table.clear(&pump);
    // Several pumps for 10000 rows show that freeing is done in portions, with events in between
    // and not only at the end.
    EXPECT_GE(pump.pumps, 3);
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(shared.isDetached());  // no row holds the text any more
}
