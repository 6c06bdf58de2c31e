/*
 * Tests how a ROM header is decoded and what is derived from it. Most cases take a good image from
 * makeRom, alter a byte or a field, and follow it from the raw bytes through the decoded header to
 * the flags, SRAM sizes or row texts. The file check runs on real files instead, because it also
 * judges the length and the name.
 */
#include "library/GbHeader.h"
#include "library/Hex.h"
#include "library/RowInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace talvik::library;
using talvik::test::makeRom;
using talvik::test::RomSpec;

namespace {

class GbHeaderTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& data) {
        const QString path = m_dir.filePath(name);
        talvik::test::writeFile(path, data);
        return path;
    }
    // The test framework builds a new fixture object for each test, so files written by one test
    // are not there for the next.
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(GbHeaderTest, LibraryNeedsAFullBankAndTheLogo) {
    QByteArray rom = makeRom({});
    const QString full = write("full.gb", rom);
    // One byte less than the 32768 of the full image, the closest a file can come without being
    // accepted.
    const QString shortFile = write("short.gb", rom.left(32767));
    QByteArray badLogo = rom;
    // Changes the last of the 48 logo bytes, at 0x133, so a comparison that ended early would be
    // noticed.
    badLogo[0x104 + 47] = 0x00;
    const QString wrongLogo = write("logo.gb", badLogo);

    EXPECT_TRUE(CheckRomFile(full).isRom);
    EXPECT_EQ(CheckRomFile(full).length, 32768);
    EXPECT_FALSE(CheckRomFile(shortFile).isRom);
    // The length is reported for a rejected file too.
    EXPECT_EQ(CheckRomFile(shortFile).length, 32767);
    EXPECT_FALSE(CheckRomFile(wrongLogo).isRom);
    EXPECT_FALSE(CheckRomFile(m_dir.filePath("missing.gb")).isRom);
}

TEST_F(GbHeaderTest, DotFilesAndEmptyNamesAreNotRoms) {
    const QString dotFile = write(".hidden.gb", makeRom({}));
    EXPECT_FALSE(CheckRomFile(dotFile).isRom);
    // A path ending in a slash has an empty file name, and ".." counts as a name that starts with
    // a dot.
    EXPECT_FALSE(CheckRomFile(m_dir.path() + "/").isRom);
    EXPECT_FALSE(CheckRomFile(m_dir.path() + "/..").isRom);
}

TEST(DecodeHeader, TitleIsFourteenCharactersWithZerosAsBlanks) {
    RomSpec spec;
    // Six letters and eight zeros fill the fourteen title bytes 0x134 to 0x141, so a title read
    // one byte too far would end in "Q".
    spec.title = QByteArray("ZELDAX") + QByteArray(8, '\0') + "Q";  // 0x142 holds 'Q'
    const TGbHeader h = DecodeHeader(makeRom(spec).left(kHeaderWindowSize));
    EXPECT_EQ(h.Title, "ZELDAX        ");
    EXPECT_EQ(h.Title.size(), 14);
}

TEST(DecodeHeader, ShortWindowReadsAsZeros) {
    // The window ends at 0x12F, before the last four logo bytes, the title and the checksums.
    // These read as zeros, which is why the logo fails and the title is all blanks.
    const TGbHeader h = DecodeHeader(makeRom({}).left(0x130));
    EXPECT_FALSE(LogoMatches(h));
    EXPECT_EQ(h.Title, QString(14, QLatin1Char(' ')));
    EXPECT_EQ(h.GlobalChecksum, 0);
}

TEST(DecodeHeader, ChecksumsGiveCrcCcAndKey) {
    QByteArray rom = makeRom({});
    rom[0x14D] = 0x5B;
    // 0x14E is the high byte: 0xA3 followed by 0x0F gives "A30F".
    rom[0x14E] = static_cast<char>(0xA3);
    rom[0x14F] = 0x0F;
    const TRowInfo info = makeRowInfo(DecodeHeader(rom), "x.gb", rom.size());
    EXPECT_EQ(info.Crc, "A30F");
    EXPECT_EQ(info.Cc, "5B");
}

TEST(DecodeHeader, ColourAndSuperGameBoyFlags) {
    struct Case {
        quint8 cgb, sgb;
        bool isCgb, isSgb;
    };
    // The flags are compared as whole values: 0x81 has its top bit set and still does not count as
    // colour, and 0x02 is not enough for Super Game Boy.
    const Case cases[] = {{0x80, 0x03, true, true},
                          {0xC0, 0x02, true, false},
                          {0x81, 0x00, false, false},
                          {0x00, 0x03, false, true}};
    for (const Case& c : cases) {
        RomSpec spec;
        spec.cgb = c.cgb;
        spec.sgb = c.sgb;
        const TGbHeader h = DecodeHeader(makeRom(spec));
        EXPECT_EQ(isCgb(h), c.isCgb) << int(c.cgb);
        EXPECT_EQ(isSgb(h), c.isSgb) << int(c.sgb);
    }
}

TEST(DecodeHeader, SramRulesOfBothPaths) {
    struct Case {
        quint8 cartType, ramSize;
        int libraryKbit;
        const char* directText;
    };
    // The two paths disagree in two rows: RAM size 4 on type 0x1B gives 1024 against "0", and type
    // 0x06 with RAM size 0 gives 64 against "0".
    const Case cases[] = {{0x1B, 0, 0, "0"},     {0x1B, 1, 64, "64"},  {0x1B, 2, 64, "64"},
                          {0x1B, 3, 256, "256"}, {0x1B, 4, 1024, "0"}, {0x1B, 5, 0, "0"},
                          {0x06, 0, 64, "0"},    {0x06, 3, 256, "256"}};
    for (const Case& c : cases) {
        RomSpec spec;
        spec.cartType = c.cartType;
        spec.ramSize = c.ramSize;
        const TGbHeader h = DecodeHeader(makeRom(spec));
        // The casts to int make the message show numbers; a quint8 would be printed as a
        // character.
        EXPECT_EQ(librarySramKbit(h), c.libraryKbit) << int(c.cartType) << "/" << int(c.ramSize);
        EXPECT_EQ(directAddSramText(h), c.directText) << int(c.cartType) << "/" << int(c.ramSize);
    }
}

TEST(RowInfo, ShareIsNoOnlyWithSram) {
    RomSpec spec;
    spec.ramSize = 3;
    EXPECT_EQ(makeRowInfo(DecodeHeader(makeRom(spec)), "a", 32768).Share, "No");
    spec.ramSize = 0;
    const TRowInfo none = makeRowInfo(DecodeHeader(makeRom(spec)), "a", 32768);
    EXPECT_TRUE(none.Share.isEmpty());
    // A fresh row carries the byte count it was given, with the size not yet marked as settled.
    EXPECT_FALSE(none.SizeSettled);
    EXPECT_EQ(none.Size, 32768);
}
