/*
 * Checks the order that sortLibrary gives the rows, the comparison behind it, and the header
 * clicks that choose column and direction. Number columns are ordered by the values in a row's
 * list entry, text columns by their cells with ASCII case ignored, and ties keep their earlier
 * order. The helpers tie each row's palette text to its title, so that every look at the order
 * also proves that cells and list entries moved together.
 */
#include "app/EventPump.h"
#include "library/LibrarySort.h"
#include "library/LibraryState.h"

#include <gtest/gtest.h>

using namespace talvik::library;

namespace {

// mbit is only the text on show, while sizeBytes is what the MBit sort reads, so a caller has to
// pass matching values. The Sram cell stays empty, as sramKbit alone decides there.
void addRow(RomTable& table, const QString& title, const QString& mbit, int sizeBytes,
            int sramKbit) {
    RowCells cells;
    cells[columnIndex(Column::Title)] = title;
    cells[columnIndex(Column::MBit)] = mbit;
    RowListEntry entry;
    entry.sizeBytes = QString::number(sizeBytes);
    entry.sramKbit = QString::number(sramKbit);
    entry.bgPalette = "bg " + title;
    table.appendRow(cells, entry);
}

std::vector<QString> titles(const RomTable& table) {
    std::vector<QString> out;
    for (int row = 1; row <= table.count(); ++row) {
        out.push_back(table.cell(row, Column::Title));
        // If a sort moved the cells without the list entry, or the other way round, the palette
        // would name another row's title. An EXPECT is used because an ASSERT needs a function
        // that returns void.
        EXPECT_EQ(table.listEntry(row).bgPalette, "bg " + out.back());
    }
    return out;
}

class LibrarySortTest : public ::testing::Test {
protected:
    // The rows start out in none of the orders the tests ask for, so each sort has to move
    // something.
    void SetUp() override {
        addRow(library, "beta", "16", 2097152, 64);
        addRow(library, "Alpha", "2", 262144, 1024);
        addRow(library, "gamma", "0.25", 32768, 0);
        addRow(library, "Delta", "4", 524288, 256);
    }
    RomTable library;
};

using Titles = std::vector<QString>;

}  // namespace

TEST_F(LibrarySortTest, MbitAndSramSortAsNumbers) {
    sortLibrary(library, Column::MBit, false);
    EXPECT_EQ(titles(library), (Titles{"gamma", "Alpha", "Delta", "beta"}));
    sortLibrary(library, Column::Sram, false);
    // As numbers the sizes run 0, 64, 256, 1024. Compared as text they would run 0, 1024, 256, 64
    // and put Alpha second.
    EXPECT_EQ(titles(library), (Titles{"gamma", "beta", "Delta", "Alpha"}));
    sortLibrary(library, Column::Sram, true);
    EXPECT_EQ(titles(library), (Titles{"Alpha", "Delta", "beta", "gamma"}));
}

TEST_F(LibrarySortTest, TextIgnoresTheCaseOfAsciiLetters) {
    sortLibrary(library, Column::Title, false);
    EXPECT_EQ(titles(library), (Titles{"Alpha", "beta", "Delta", "gamma"}));
    sortLibrary(library, Column::Title, true);
    EXPECT_EQ(titles(library), (Titles{"gamma", "Delta", "beta", "Alpha"}));
    // Text sort of the MBit cell itself would put "16" before "2": the numbers decide instead.
    sortLibrary(library, Column::MBit, false);
    EXPECT_EQ(library.cell(2, Column::MBit), "2");
}

// Equal keys, more of them than a sort does by insertion alone, and keys that differ only after
// the eighth character: rows of equal titles or sizes stay in the order they were in, either way.
TEST(LibrarySortTies, RowsOfEqualKeysKeepTheirOrder) {
    struct Case {
        Column column;
        bool descending;
    };
    // Both directions are needed: a descending sort made by reversing an ascending one would also
    // turn the ties around and fail here.
    for (const Case c : {Case{Column::Title, false}, Case{Column::Title, true},
                         Case{Column::MBit, false}, Case{Column::MBit, true}}) {
        SCOPED_TRACE(testing::Message()
                     << columnIndex(c.column) << (c.descending ? " down" : " up"));
        RomTable table;
        for (int i = 0; i < 200; ++i) {
            RowCells cells;
            // The two titles share their first 16 characters apart from letter case and differ
            // only in the last one, so a comparison that stops early would see them as equal.
            cells[columnIndex(Column::Title)] = i % 2 ? "SAME LONG TITLE B" : "same long title A";
            // The File cell keeps the row's first position. Within a group of equal keys these
            // numbers must therefore still rise after the sort.
            cells[columnIndex(Column::File)] = QString::number(i);
            RowListEntry entry;
            // Rows 0, 3, 6 and so on get 65536, which makes 67 large rows and 133 small ones, well
            // mixed with the two titles.
            entry.sizeBytes = QString::number(i % 3 ? 32768 : 65536);
            table.appendRow(cells, entry);
        }
        sortLibrary(table, c.column, c.descending);
        for (int row = 2; row <= table.count(); ++row) {
            // Comparing neighbours is enough, because rows of equal keys lie next to each other
            // once sorted.
            const bool sameKey =
                c.column == Column::Title
                    ? table.cell(row, Column::Title) == table.cell(row - 1, Column::Title)
                    : table.listEntry(row).sizeBytes == table.listEntry(row - 1).sizeBytes;
            if (sameKey)
                EXPECT_LT(table.cell(row - 1, Column::File).toInt(),
                          table.cell(row, Column::File).toInt());
        }
        const QString first =
            c.column == Column::Title ? table.cell(1, Column::Title) : table.listEntry(1).sizeBytes;
        // The table starts with an A title of 65536 bytes, so for titles down and sizes up the
        // first row shows that the sort really moved rows.
        EXPECT_EQ(first, c.column == Column::Title
                             ? (c.descending ? "SAME LONG TITLE B" : "same long title A")
                             : (c.descending ? "65536" : "32768"));
    }
}

TEST_F(LibrarySortTest, CompareFoldsOnlyAToZ) {
    addRow(library, "ALPHA", "1", 1, 0);
    addRow(library, QString::fromUtf8("\xc3\xa9"), "1", 1, 0);  // e acute
    addRow(library, QString::fromUtf8("\xc3\x89"), "1", 1, 0);  // E acute
    // Rows 2 and 5 are "Alpha" and "ALPHA", equal once A to Z are folded. Rows 6 and 7 differ only
    // in the case of an accented letter, which is not folded, so they stay different.
    EXPECT_EQ(compareLibraryRows(library, 2, 5, Column::Title, false), 0);
    EXPECT_NE(compareLibraryRows(library, 6, 7, Column::Title, false), 0);
    EXPECT_EQ(compareLibraryRows(library, 2, 1, Column::Title, false), -1);
    // The descending flag turns the sign of the result: "Alpha" before "beta" gives -1 going up
    // and 1 going down.
    EXPECT_EQ(compareLibraryRows(library, 2, 1, Column::Title, true), 1);
    EXPECT_EQ(compareLibraryRows(library, 1, 3, Column::MBit, false), 1);
}

// The scan's sort lets events run between its steps; what they see is the old order until the
// rows move at once.
TEST_F(LibrarySortTest, APumpSeesTheRowsBeforeTheyMoveAndTheSameSortAfter) {
    class WatchingPump final : public talvik::EventPump {
    public:
        explicit WatchingPump(const RomTable& table) : m_table(table) {}
        // It reads the very table that is being sorted, so a row moved too early would show up as
        // a changed order or as a palette that does not fit its title.
        void pumpEvents() override { seen.push_back(titles(m_table)); }
        std::vector<std::vector<QString>> seen;

    private:
        const RomTable& m_table;
    } pump(library);
    const std::vector<QString> before = titles(library);
    sortLibrary(library, Column::Title, false, &pump);
    // Without this check the loop below could pass with nothing recorded, since it would have
    // nothing to compare.
    ASSERT_GE(pump.seen.size(), 2u);
    for (const auto& seen : pump.seen) EXPECT_EQ(seen, before);
    EXPECT_EQ(titles(library), (std::vector<QString>{"Alpha", "beta", "Delta", "gamma"}));
    sortLibrary(library, Column::MBit, true, &pump);
    EXPECT_EQ(titles(library), (std::vector<QString>{"beta", "Delta", "Alpha", "gamma"}));
}

TEST(LibrarySortClick, SecondClickReversesOnlyAnAscendingSort) {
    // The first argument is the present sort, position and direction; the second is the clicked
    // position. Another column starts ascending, the same column turns to descending, and a third
    // click goes back to ascending.
    EXPECT_FALSE(clickSortsDescending({0, false}, 3));
    EXPECT_TRUE(clickSortsDescending({3, false}, 3));
    EXPECT_FALSE(clickSortsDescending({3, true}, 3));
}

TEST(LibrarySortEmpty, NothingHappens) {
    RomTable library;
    sortLibrary(library, Column::Title, false);
    // The one row left is the header, which a sort has to leave in place.
    EXPECT_EQ(library.rowCount(), 1);
}

TEST(LibraryHighlight, OnlyRowsInTheListOnceReadyWithTheOption) {
    LibraryState library;
    addRow(library.rows, "in", "1", 1, 0);
    addRow(library.rows, "out", "1", 1, 0);
    library.rows.setInMultiRom(1, true);
    EXPECT_TRUE(isHighlighted(library, 1, true, true));
    EXPECT_FALSE(isHighlighted(library, 2, true, true));
    EXPECT_FALSE(isHighlighted(library, 1, false, true));
    EXPECT_FALSE(isHighlighted(library, 1, true, false));
    // Row 3 lies past the two rows of the table; the answer is a plain no and not a read outside
    // the lists.
    EXPECT_FALSE(isHighlighted(library, 3, true, true));
}

TEST(LibrarySortState, HeaderClicksToggleAndRestartAutostrip) {
    LibraryState library;
    addRow(library.rows, "b", "2", 2, 0);
    addRow(library.rows, "a", "1", 1, 0);
    library.autostripCursor = 2;
    // Clicks and the stored sort use the position on screen, which rowOrder maps to a column, so
    // the test looks the position up and does not assume it.
    const int title = positionOf(library.rowOrder, Column::Title);
    sortLibraryByClick(library, title);  // already the sort column, ascending: now descending
    EXPECT_TRUE(library.sort.descending);
    EXPECT_EQ(library.rows.cell(1, Column::Title), "b");
    // The cursor goes back to 0 with the new order, because a row number kept from before the sort
    // could now mean another ROM.
    EXPECT_EQ(library.autostripCursor, 0);
    sortLibraryByClick(library, title);
    EXPECT_FALSE(library.sort.descending);
    EXPECT_EQ(library.rows.cell(1, Column::Title), "a");
    // A click on another column starts ascending and stores that column's position as the new
    // sort.
    sortLibraryByClick(library, positionOf(library.rowOrder, Column::MBit));
    EXPECT_FALSE(library.sort.descending);
    EXPECT_EQ(library.sort.position, positionOf(library.rowOrder, Column::MBit));
}
