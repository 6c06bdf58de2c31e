/*
 * Checks how a decoded ROM header becomes a table row and how rows are matched by checksum.
 * AddLibraryRow turns one TRowInfo into display cells and a parallel list entry, and the tests
 * read both sides back. Row 1 is the first ROM, since row 0 is the header.
 */
#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace talvik::library;
using talvik::test::makeRom;
using talvik::test::RomSpec;

TEST(AddLibraryRow, WritesCellsAndDefaultLists) {
    RomSpec spec;
    spec.title = "SPACEGAME";
    spec.cgb = 0xC0;
    spec.sgb = 0x03;
    spec.ramSize = 4;
    const TRowInfo info = makeRowInfo(DecodeHeader(makeRom(spec)), "/r/space.gb", 1000000);

    RomTable library;
    ASSERT_TRUE(AddLibraryRow(library, info, QLatin1Char(',')));
    ASSERT_EQ(library.count(), 1);
    EXPECT_EQ(library.rowCount(), 2);
    // The title keeps its padding to 14 characters, nine letters and five blanks; tests that
    // compare names trim it first.
    EXPECT_EQ(library.cell(1, Column::Title), "SPACEGAME     ");
    EXPECT_EQ(library.cell(1, Column::File), "/r/space.gb");
    EXPECT_EQ(library.cell(1, Column::Crc), info.Crc);
    EXPECT_EQ(library.cell(1, Column::Cc), info.Cc);
    EXPECT_EQ(library.cell(1, Column::Cgb), "Yes");
    EXPECT_EQ(library.cell(1, Column::Sgb), "Yes");
    // 1000000 bytes are 8000000 bits, divided by 1048576 gives 7.62939453125, written with the
    // separator passed in.
    EXPECT_EQ(library.cell(1, Column::MBit), "7,62939453125");
    EXPECT_EQ(library.cell(1, Column::Sram), "1024 kBit");
    EXPECT_EQ(library.cell(1, Column::Share), "No");

    const RowListEntry entry = library.listEntry(1);
    EXPECT_EQ(entry.bgPalette, "#313131 #003100 #000031 #000000");
    EXPECT_EQ(entry.objPalette, "#311515 #003131 #000000");
    EXPECT_EQ(entry.winPalette, "#313131 #003100 #000031 #000000");
    EXPECT_EQ(entry.inMultiRom, "");
    EXPECT_EQ(entry.sizeBytes, "1000000");
    EXPECT_EQ(entry.sramKbit, "1024");
    EXPECT_EQ(entry.sizeSettled, "");
}

TEST(AddLibraryRow, NoSramShowsDashAndSettledShowsOne) {
    TRowInfo info;
    info.Size = 32768;
    info.SizeSettled = true;
    RomTable library;
    AddLibraryRow(library, info, QLatin1Char('.'));
    EXPECT_EQ(library.cell(1, Column::Sram), "-");
    EXPECT_EQ(library.cell(1, Column::Cgb), "No");
    // 32768 * 8 / 1048576 is 0.25, this time with a point as separator.
    EXPECT_EQ(library.cell(1, Column::MBit), "0.25");
    EXPECT_EQ(library.listEntry(1).sizeSettled, "1");
    EXPECT_EQ(library.listEntry(1).sramKbit, "0");
}

TEST(RowKey, KeyInMultiRomIsExact) {
    RomTable multiRom;
    RowCells cells;
    cells[columnIndex(Column::Crc)] = "A30F";
    cells[columnIndex(Column::Cc)] = "5B";
    multiRom.appendRow(cells, {});
    // The key is the Crc cell directly followed by the Cc cell, so "A30F" and "5B" give "A30F5B".
    // Letter case counts, and a difference in either part makes it another key.
    EXPECT_EQ(MultiRomRowKey(multiRom, 1), "A30F5B");
    EXPECT_TRUE(KeyInMultiRom(multiRom, "A30F5B"));
    EXPECT_FALSE(KeyInMultiRom(multiRom, "a30f5b"));
    EXPECT_FALSE(KeyInMultiRom(multiRom, "A30F5C"));
}
