/*
 * Checks the column bookkeeping behind the library and MultiROM grids. One order table, indexed by
 * column and holding positions, serves both grids, while each grid has its own widths, indexed by
 * position. A move therefore changes the shared order at once but the widths of one grid, until a
 * sync copies them to the other. A width of zero means hidden, and the sort position has to follow
 * its column through each move.
 */
#include "library/GridColumns.h"
#include "library/LibraryState.h"

#include <gtest/gtest.h>

using namespace talvik::library;

TEST(DefaultWidths, SixHundredElevenPixelGrid) {
    // Widths are rounded percentages of the grid: at 611 pixels, 7 percent is 42.77 and gives 43,
    // and 9 percent is 54.99 and gives 55.
    const ColumnWidths expected{122, 183, 43, 24, 37, 37, 37, 55, 55};
    RomGridWidths widths;
    restoreDefaultWidths(widths, 611, builtInRowOrder());
    EXPECT_EQ(widths.library, expected);
    EXPECT_EQ(widths.multiRom, expected);
}

TEST(DefaultWidths, FollowTheColumnNotThePosition) {
    // CRC takes its 43 pixels along to position 0 and pushes the title, with its 122, to position
    // 1.
    RowOrderTable order = moveColumn(builtInRowOrder(), 2, 0);  // "CRC" first
    EXPECT_EQ(defaultColumnWidth(611, 0, order), 43);
    EXPECT_EQ(defaultColumnWidth(611, 1, order), 122);
    // A position that no column claims.
    RowOrderTable broken = builtInRowOrder();
    // Share stood at position 8. Giving it 7 leaves 8 without a column, and the width falls back
    // to 50.
    broken[columnIndex(Column::Share)] = 7;
    EXPECT_EQ(defaultColumnWidth(611, 8, broken), 50);
}

TEST(DefaultWidths, HalvesRoundToEven) {
    // 250 px: unit 2.5; 9 % gives 22.5 -> 22, 7 % gives 17.5 -> 18.
    EXPECT_EQ(defaultColumnWidth(250, columnIndex(Column::Sram), builtInRowOrder()), 22);
    EXPECT_EQ(defaultColumnWidth(250, columnIndex(Column::Crc), builtInRowOrder()), 18);
}

TEST(ColumnHiding, HideShowAndRestoreAffectBothGrids) {
    const RowOrderTable order = builtInRowOrder();
    RomGridWidths widths;
    restoreDefaultWidths(widths, 611, order);
    widths.library[1] = 300;
    widths.multiRom[1] = 300;
    hideColumn(widths, 3);
    // There are nine columns, so 42 is out of range and must change nothing.
    hideColumn(widths, 42);
    EXPECT_EQ(widths.library[3], 0);
    EXPECT_EQ(widths.multiRom[3], 0);

    // Only hidden columns come back; the widened one stays as the user made it.
    showAllColumns(widths, RomGrid::MultiRom, 611, order);
    // Both grids get the column back, although the call names just one of them.
    EXPECT_EQ(widths.library[3], 24);
    EXPECT_EQ(widths.multiRom[3], 24);
    EXPECT_EQ(widths.library[1], 300);

    // Unlike showing the hidden columns, restoring the defaults also discards the width of 300.
    restoreDefaultWidths(widths, 611, order);
    EXPECT_EQ(widths.library[1], 183);
}

TEST(ColumnHiding, WidthsFollowTheGridReleasedOver) {
    RomGridWidths widths;
    widths.library = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The copy goes one way, from the named grid to the other.
    syncWidthsFrom(widths, RomGrid::Library);
    EXPECT_EQ(widths.multiRom, widths.library);
    widths.multiRom[0] = 77;
    syncWidthsFrom(widths, RomGrid::MultiRom);
    EXPECT_EQ(widths.library[0], 77);
}

TEST(RowOrder, MovingCrcBeforeTitle) {
    const RowOrderTable order = moveColumn(builtInRowOrder(), 2, 0);
    EXPECT_EQ(positionOf(order, Column::Crc), 0);
    // Columns between the old and the new position shift by one, so the title goes from 0 to 1 and
    // the file from 1 to 2. Cc at 3 lies behind the move and stays.
    EXPECT_EQ(positionOf(order, Column::Title), 1);
    EXPECT_EQ(positionOf(order, Column::File), 2);
    EXPECT_EQ(positionOf(order, Column::Cc), 3);
    const auto header = headerTitles(order);
    EXPECT_EQ(header[0], "CRC");
    EXPECT_EQ(header[1], "Title");
    EXPECT_EQ(*columnAtPosition(order, 0), Column::Crc);
}

TEST(RowOrder, ReadColumnOrderMarksMissingTitles) {
    std::array<QString, kColumnCount> header = headerTitles(builtInRowOrder());
    // "Colour" is no known title, so the column expected there gets position 255 and position 4
    // finds no column. The other titles are still recognised.
    header[4] = "Colour";
    const RowOrderTable order = readColumnOrder(header);
    EXPECT_EQ(positionOf(order, Column::Cgb), 255);
    EXPECT_EQ(positionOf(order, Column::Sgb), 5);
    EXPECT_FALSE(columnAtPosition(order, 4).has_value());
}

TEST(RowOrder, SortIndexFollowsAMove) {
    struct Case {
        int sort, from, to, expected;
    };
    // A column that passes the sort column shifts it by one the other way: taking 6 out and
    // inserting it at 1 pushes position 3 to 4.
    const Case cases[] = {
        {3, 3, 7, 7},  // the sort column itself moves
        {3, 6, 1, 4},  // from behind it to before it
        {3, 6, 3, 4},  // from behind it onto it
        {3, 0, 5, 2},  // from before it to behind it
        {3, 0, 3, 2},  // from before it onto it
        {3, 5, 8, 3},  // entirely behind it
        {3, 0, 2, 3},  // entirely before it
    };
    for (const Case& c : cases)
        EXPECT_EQ(sortIndexAfterMove(c.sort, c.from, c.to), c.expected)
            << c.sort << " " << c.from << "->" << c.to;
}

TEST(ColumnMove, BothGridsFollowAndTheWidthTravelsInItsGrid) {
    talvik::library::LibraryState library;
    restoreDefaultWidths(library.widths, 611, library.rowOrder);
    library.sort.position = columnIndex(Column::Title);

    // "CRC" dragged before "Title" in the MultiROM grid.
    columnMoved(library, RomGrid::MultiRom, 2, 0);
    EXPECT_EQ(headerTitles(library.rowOrder)[0], "CRC");
    EXPECT_EQ(headerTitles(library.rowOrder)[1], "Title");
    EXPECT_EQ(library.sort.position, 1);  // "Title" is still the sort column
    EXPECT_EQ(library.widths.multiRom, (ColumnWidths{43, 122, 183, 24, 37, 37, 37, 55, 55}));
    // The other grid still has 43 at index 2, where the file column now stands, until the sync
    // below.
    EXPECT_EQ(library.widths.library, (ColumnWidths{122, 183, 43, 24, 37, 37, 37, 55, 55}));
    syncWidthsFrom(library.widths, RomGrid::MultiRom);
    EXPECT_EQ(library.widths.library, library.widths.multiRom);

    // "Share" dragged from the end to position 3 of the library grid.
    columnMoved(library, RomGrid::Library, 8, 3);
    EXPECT_EQ(*columnAtPosition(library.rowOrder, 3), Column::Share);
    EXPECT_EQ(*columnAtPosition(library.rowOrder, 4), Column::Cc);
    // After the sync the library widths start 43, 122, 183, 24. Moving the last one to index 3
    // puts 55 there and pushes 24 to index 4.
    EXPECT_EQ(library.widths.library[3], 55);
    EXPECT_EQ(library.widths.library[4], 24);
}
