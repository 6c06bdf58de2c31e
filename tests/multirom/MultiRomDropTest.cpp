/*
 * Drops files and folders on a list that stands alone, without the composer, and checks what is
 * added, which row is to be selected and what the log says. DropOnMultiRom walks the dropped
 * paths, adds ROMs to multiRom through the target, applies database titles and returns the last
 * added row, or 0 if there is none.
 */
#include "multirom/MultiRomDrop.h"
#include "tests/library/LibraryFixture.h"

#include <QFile>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace talvik::library;
using namespace talvik::library::test;
using namespace talvik::multirom;
using namespace talvik::test;

namespace {

class MultiRomDropTest : public LibraryFixture {
protected:
    // Declared before target, which is built from it; members are initialised in this order.
    RomTable multiRom;
    DirectAddTarget target{multiRom, library.rows, {}, QLatin1Char('.')};
};

}  // namespace

TEST_F(MultiRomDropTest, FoldersGiveTheirRomsStrippedFilesToo) {
    const QString dir = romDir("drop");
    RomSpec spec;
    spec.sizeBytes = 2 * 32768;
    // With 0xFF as fill the second unit can be stripped, so the 65536 bytes shrink to 32768.
    spec.fill = '\xFF';
    spec.title = "INFOLDER";
    writeRom(dir, "a.gb", spec);
    writeFile(dir + "/notes.txt", "no rom here");
    spec.seed = 2;
    spec.title = "DEEP";
    // Lies one folder deeper and must not be added: only the files directly in a dropped folder
    // count.
    writeRom(romDir("drop/sub"), "deep.gb", spec);
    spec.seed = 3;
    spec.title = "LOOSE";
    const QString loose = writeRom(romDir("elsewhere"), "loose.gb", spec);

    const int select = DropOnMultiRom({dir, loose}, target, pump, palettes, log);
    ASSERT_EQ(multiRom.count(), 2);
    EXPECT_EQ(select, 2);
    EXPECT_EQ(multiRom.cell(1, Column::Title).trimmed(), "INFOLDER");
    EXPECT_EQ(multiRom.cell(2, Column::Title).trimmed(), "LOOSE");
    EXPECT_EQ(multiRom.listEntry(1).sizeBytes, "32768");  // always stripped
    EXPECT_GE(pump.pumps, 3);
}

// What is not added for being no ROM is said: by name for a dropped file, counted for a folder.
// A ROM that is listed already is no such file.
TEST_F(MultiRomDropTest, FilesThatAreNoRomsAreNamedInTheLog) {
    const QString dir = romDir("mixed");
    const QString rom = writeRom(dir, "game.gb", {});
    writeFile(dir + "/notes.txt", "no rom here");
    writeFile(dir + "/game.sav", QByteArray(8192, '\0'));
    const QString oneNoRom = romDir("one");
    writeFile(oneNoRom + "/readme", "x");
    const QString picture = m_dir.filePath("cover.png");
    writeFile(picture, "\x89PNG");

    // The ROM arrives twice, with its folder and by itself. The second time it is already listed,
    // which adds no row and no warning. The warnings follow the order of the drop.
    DropOnMultiRom({picture, dir, rom, oneNoRom}, target, pump, palettes, log);
    EXPECT_EQ(multiRom.count(), 1);
    EXPECT_EQ(
        messages(),
        (QStringList{
            "WARNING: " + picture + " is no Game Boy ROM and was not added.",
            "WARNING: 2 files in \"" + dir + "\" are no Game Boy ROMs and were not added.",
            "WARNING: 1 file in \"" + oneNoRom + "\" is no Game Boy ROM and was not added."}));
}

// The first drop only serves to learn the checksum, from which the database record is made. After
// clearing the list, the same file is dropped again and now takes its title from the record.
TEST_F(MultiRomDropTest, DatabaseTitlesAreAppliedAfterwards) {
    const QString path = writeRom(romDir("d"), "g.gb", {});
    DropOnMultiRom({path}, target, pump, palettes, log);
    ASSERT_EQ(multiRom.count(), 1);
    const QString record = "Named\nCRC:0x" + multiRom.cell(1, Column::Crc) + "\n-\n";
    writeFile(m_dir.filePath("p.ini"), record.toLatin1());
    palettes.loadFile(m_dir.filePath("p.ini"), false);
    multiRom.clear();
    EXPECT_EQ(DropOnMultiRom({path}, target, pump, palettes, log), 1);
    EXPECT_EQ(multiRom.cell(1, Column::Title), "Named");
    EXPECT_EQ(multiRom.listEntry(1).winPalette, "#313131 #310000 #160000 #000000");
}

TEST_F(MultiRomDropTest, NothingDroppedSelectsNothing) {
    EXPECT_EQ(DropOnMultiRom({romDir("empty")}, target, pump, palettes, log), 0);
}

#ifdef Q_OS_UNIX
// Such a name cannot be opened through the program's paths; the user is told why the game is
// missing and the folder's other games still arrive.
TEST_F(MultiRomDropTest, FolderFileWithANameThatIsNoUtf8IsNamedInTheLog) {
    const QString dir = romDir("mixed");
    RomSpec spec;
    spec.title = "NAMED";
    writeRom(dir, "named.gb", spec);
    // The bytes 0xFF and 0xFE occur in no UTF-8 text. The file is made with fopen because a
    // QString cannot carry such a name unchanged.
    const QByteArray raw = QFile::encodeName(dir) + "/\xff\xfe.gb";
    spec.title = "HIDDEN";
    spec.seed = 2;
    const QByteArray rom = makeRom(spec);
    std::FILE* file = std::fopen(raw.constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(rom.constData(), 1, static_cast<std::size_t>(rom.size()), file);
    std::fclose(file);

    EXPECT_EQ(DropOnMultiRom({dir}, target, pump, palettes, log), 1);
    EXPECT_EQ(multiRom.cell(1, Column::Title).trimmed(), "NAMED");
    // The log shows each undecodable byte as an escape, so the user can still recognise the file.
    EXPECT_TRUE(messages().contains("WARNING: " + dir +
                                    "/\\xFF\\xFE.gb skipped: the name is not valid UTF-8."))
        << messages().join('\n').toStdString();
    ::unlink(raw.constData());
}
#endif
