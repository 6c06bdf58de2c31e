/*
 * Checks the path from palette files to the colour words they stand for. ColourWord packs one
 * colour text, and PaletteWords lays three palette texts out in twelve fixed slots.
 * PaletteDatabase reads records from INI files, fills in palettes that a record lacks, and finds a
 * record by its CRC and CC. ReloadPaletteDatabase rebuilds it from the user's and the program's
 * files, and the order of the records then decides which one is found.
 */
#include "app/ProgramPaths.h"
#include "palette/ColourWord.h"
#include "palette/PaletteDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace talvik::palette;

TEST(ColourWord, ChannelsPackRedLowBlueHigh) {
    struct Case {
        const char* text;
        std::uint16_t word;
    };
    // The word is red + 32 * green + 1024 * blue with decimal channels: "#222231" gives 22 + 704 +
    // 31744 = 0x7ED6. Values are not cut to five bits, so a red of 32 shows up as green 1. A
    // channel is read up to the first character that is no digit, so "1x" counts as 1.
    const Case cases[] = {{"#313131", 0x7FFF}, {"#000031", 0x7C00}, {"#222231", 0x7ED6},
                          {"#310000", 0x001F}, {"#000000", 0x0000}, {"#320000", 0x0020},
                          {"#000100", 0x0020}, {"#", 0x0000},       {"#1x0203", 0x0C41}};
    for (const Case& c : cases) EXPECT_EQ(ColourWord(c.text), c.word) << c.text;
}

TEST(ColourWord, PaletteWordsTakeFixedPositions) {
    const auto words = PaletteWords("#313131 #003100 #000031 #000000", "#311515 #003131 #000000",
                                    "#313131 #310000");
    EXPECT_EQ(words[0], 0x7FFF);
    EXPECT_EQ(words[1], ColourWord("#003100"));
    EXPECT_EQ(words[2], 0x7C00);
    EXPECT_EQ(words[3], 0);
    // The second text has three colours and fills slots 5 to 7, which leaves slot 4 at 0 and keeps
    // the third text starting at slot 8.
    EXPECT_EQ(words[4], 0);
    EXPECT_EQ(words[5], ColourWord("#311515"));
    EXPECT_EQ(words[6], ColourWord("#003131"));
    EXPECT_EQ(words[7], 0);
    EXPECT_EQ(words[8], 0x7FFF);
    EXPECT_EQ(words[9], 0x001F);
    EXPECT_EQ(words[10], 0);  // beyond the end of the text
    EXPECT_EQ(words[11], 0);
}

namespace {

// Gives each test an empty database and a temporary folder of its own, which is deleted with its
// files when the test ends.
class PaletteFileTest : public ::testing::Test {
protected:
    // Returns the full path so that a call can be passed straight to loadFile.
    QString write(const QString& name, const QByteArray& text) {
        const QString path = m_dir.filePath(name);
        talvik::test::writeFile(path, text);
        return path;
    }
    QTemporaryDir m_dir;
    PaletteDatabase db;
};

}  // namespace

TEST_F(PaletteFileTest, RecordsTitlesAndDefaults) {
    const QString path = write("TALVIK.INI",
                               "First Game\r\n"
                               "CRC:0x1a2b\r\n"
                               "-\r\n"
                               "CRC:0xBEEF/0x5B\r\n"
                               "objpalette:#010203 #040506 #070809\r\n"
                               "BGPALETTE: #313131 #000000 #313131 #000000 trailing\r\n"
                               "-----\r\n"
                               "Lost Title\r\n"
                               "; a comment empties the title\r\n"
                               "CRC:0xCAFE/0x01\r\n"
                               "WINPALETTE:#111111\r\n");
    ASSERT_TRUE(db.loadFile(path, false));
    // Stops the test here if records are lacking, since the lines below index into the list.
    ASSERT_EQ(db.records().size(), 3u);

    const PaletteRecord& first = db.records()[0];
    EXPECT_EQ(first.title, "First Game");
    EXPECT_EQ(first.crc, "1A2B");
    EXPECT_EQ(first.cc, "");
    // The first record names no palettes, so all three of these are the built-in defaults.
    EXPECT_EQ(first.bgPalette, "#313131 #003100 #000031 #000000");
    EXPECT_EQ(first.objPalette, "#311515 #310000 #000000");
    EXPECT_EQ(first.winPalette, "#313131 #310000 #160000 #000000");

    const PaletteRecord& second = db.records()[1];
    // The title is whatever line stands before the CRC line, here the "-" that closed the first
    // record.
    EXPECT_EQ(second.title, "-");
    EXPECT_EQ(second.crc, "BEEF");
    EXPECT_EQ(second.cc, "5B");
    EXPECT_EQ(second.objPalette, "#010203 #040506 #070809");
    // The text is cut after four colours, which drops "trailing". Keys are matched without regard
    // to case, and a blank after the colon is skipped.
    EXPECT_EQ(second.bgPalette, "#313131 #000000 #313131 #000000");

    // Ends inside the record: still stored.
    const PaletteRecord& third = db.records()[2];
    EXPECT_EQ(third.title, "");
    EXPECT_EQ(third.winPalette, "#111111");
}

// Records from the user's file end up in front of the program's, with the last one first, so that
// a later entry overrides an earlier one. The program's own records keep their file order. "Old"
// was loaded beforehand and must be gone, as a reload starts from nothing.
TEST_F(PaletteFileTest, UserRecordsComeFirstInReverseOrder) {
    write("TALVIK.INI", "Program A\nCRC:0x0001/0x01\n-\nProgram B\nCRC:0x0002/0x02\n-\n");
    write("USER.INI", "User A\nCRC:0x0001/0x01\n-\nUser B\nCRC:0x0001/0x01\n-\n");
    const auto paths = talvik::ProgramPaths::resolve(m_dir.path(), m_dir.path());
    db.loadFile(write("junk.ini", "Old\nCRC:0x9999\n-\n"), false);
    ReloadPaletteDatabase(db, paths);
    std::vector<QString> titles;
    for (const PaletteRecord& r : db.records()) titles.push_back(r.title);
    EXPECT_EQ(titles, (std::vector<QString>{"User B", "User A", "Program A", "Program B"}));
    EXPECT_EQ(db.find("0001", "01")->title, "User B");
}

// A record without a CC matches any CC, but only if it is the first record of its CRC. For 1111 it
// therefore wins over the exact AA match behind it. For 2222 the first record has a CC, so an
// exact match is needed, and 00 finds nothing despite "No CC later".
TEST_F(PaletteFileTest, FindPrefersTheFirstRecordOfACrc) {
    db.loadFile(write("a.ini",
                      "No CC\nCRC:0x1111\n-\nWith CC\nCRC:0x1111/0xAA\n-\n"
                      "CC first\nCRC:0x2222/0xbb\n-\nNo CC later\nCRC:0x2222\n-\n"
                      "Other CC\nCRC:0x2222/0xCC\n-\n"),
                false);
    EXPECT_EQ(db.find("1111", "AA")->title, "No CC");
    EXPECT_EQ(db.find("1111", "00")->title, "No CC");
    EXPECT_EQ(db.find("2222", "BB")->title, "CC first");
    EXPECT_EQ(db.find("2222", "cc")->title, "Other CC");
    EXPECT_EQ(db.find("2222", "00"), nullptr);
    EXPECT_EQ(db.find("3333", "BB"), nullptr);
}

// A file that does not exist counts as loaded and not as an error.
TEST_F(PaletteFileTest, MissingFileAddsNothing) {
    EXPECT_TRUE(db.loadFile(m_dir.filePath("none.ini"), false));
    EXPECT_TRUE(db.isEmpty());
}

TEST(PaletteShipped, OwnDatabaseCoversTheCorpus) {
    PaletteDatabase db;
    ASSERT_TRUE(db.loadFile(QStringLiteral(TALVIK_BIN_DIR "/TALVIK.INI"), false));
    ASSERT_FALSE(db.isEmpty());
    EXPECT_EQ(db.find("AB0E", "A4")->title, "Europa Rescue");
    EXPECT_EQ(db.find("2B44", "A4")->title, "Heirs of Nyx");
    for (const PaletteRecord& r : db.records()) {
        // Four colours of seven characters with three blanks between them make 31; the three
        // object colours with two blanks make 23.
        EXPECT_EQ(r.bgPalette.size(), 31) << r.title.toStdString();
        EXPECT_EQ(r.objPalette.size(), 23) << r.title.toStdString();
        EXPECT_EQ(r.winPalette.size(), 31) << r.title.toStdString();
    }
}
