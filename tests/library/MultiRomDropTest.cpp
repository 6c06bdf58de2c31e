/*
 * Drops folders and loose files on the multi-ROM list and checks the rows that arrive.
 * DropOnMultiRom adds the ROMs through the target, strips them, applies database titles and
 * returns the row to select, or 0 if nothing was added.
 */
#include "LibraryFixture.h"
#include "library/MultiRomDrop.h"

using namespace talvik::library;
using namespace talvik::test;

namespace {

class MultiRomDropTest : public LibraryFixture {
protected:
    RomTable multiRom;
    DirectAddTarget target{multiRom, library.rows, nullptr, QLatin1Char('.')};
};

}  // namespace

TEST_F(MultiRomDropTest, FoldersGiveTheirRomsStrippedFilesToo) {
    const QString dir = romDir("drop");
    RomSpec spec;
    // The ROM takes two 32768-byte banks filled with 0xFF, so stripping can halve it to the 32768
    // bytes expected below.
    spec.sizeBytes = 2 * 32768;
    spec.fill = '\xFF';
    spec.title = "INFOLDER";
    writeRom(dir, "a.gb", spec);
    writeFile(dir + "/notes.txt", "no rom here");
    spec.seed = 2;
    spec.title = "DEEP";
    writeRom(romDir("drop/sub"), "deep.gb", spec);
    spec.seed = 3;
    spec.title = "LOOSE";
    const QString loose = writeRom(romDir("elsewhere"), "loose.gb", spec);

    const int select = DropOnMultiRom({dir, loose}, target, pump, palettes);
    // DEEP is missing because a dropped folder gives only the ROMs directly inside it.
    ASSERT_EQ(multiRom.count(), 2);
    EXPECT_EQ(select, 2);
    EXPECT_EQ(multiRom.cell(1, Column::Title).trimmed(), "INFOLDER");
    EXPECT_EQ(multiRom.cell(2, Column::Title).trimmed(), "LOOSE");
    EXPECT_EQ(multiRom.listEntry(1).sizeBytes, "32768");  // always stripped
    EXPECT_GE(pump.pumps, 3);
}

TEST_F(MultiRomDropTest, DatabaseTitlesAreAppliedAfterwards) {
    const QString path = writeRom(romDir("d"), "g.gb", {});
    // This first drop only serves to learn the checksum for the record; the list is cleared before
    // the drop that is tested.
    DropOnMultiRom({path}, target, pump, palettes);
    ASSERT_EQ(multiRom.count(), 1);
    const QString record = "Named\nCRC:0x" + multiRom.cell(1, Column::Crc) + "\n-\n";
    writeFile(m_dir.filePath("p.ini"), record.toLatin1());
    palettes.loadFile(m_dir.filePath("p.ini"), false);
    multiRom.clear();
    EXPECT_EQ(DropOnMultiRom({path}, target, pump, palettes), 1);
    EXPECT_EQ(multiRom.cell(1, Column::Title), "Named");
    EXPECT_EQ(multiRom.listEntry(1).winPalette, "#313131 #310000 #160000 #000000");
}

TEST_F(MultiRomDropTest, NothingDroppedSelectsNothing) {
    EXPECT_EQ(DropOnMultiRom({romDir("empty")}, target, pump, palettes), 0);
}
