/*
 * Checks the arithmetic and byte layout of the menu's game table without building an image. The
 * size tests compare exact multiples of 32 KB with sizes just past them. The writing tests fill a
 * menu block with 0xA5, write entries or settings into it and read single bytes back, so a byte
 * that should not be touched is as visible as a wrong one.
 */
#include "multirom/GameTable.h"

#include <gtest/gtest.h>

namespace talvik::multirom {
namespace {

struct MaskCase {
    qint64 bytes;
    int mask;
};

// The size is cut to whole kilobytes before units are counted. 32768 + 511 bytes are still 32 KB,
// one unit, mask 0. 131073 + 1023 bytes are 129 KB, which is 5 units, rounded up to 8, mask 7.
TEST(SizeMask, WholeKilobytesRoundedUpToPowerOfTwoUnits) {
    const MaskCase cases[] = {
        {0, 0},        {32768, 0},    {32768 + 511, 0},   {32768 + 1024, 1},     {65536, 1},
        {98304, 3},    {131072, 3},   {131073 + 1023, 7}, {262144, 7},           {524288, 15},
        {1048576, 31}, {2097152, 63}, {4194304, 127},     {4194304 + 1024, 255}, {8388608, 255},
    };
    for (const MaskCase& c : cases) EXPECT_EQ(SizeMask(c.bytes), c.mask) << c.bytes;
}

TEST(SizeMask, UnitsCountEveryStartedUnit) {
    EXPECT_EQ(UnitsOf(0), 0);
    EXPECT_EQ(UnitsOf(1), 1);
    EXPECT_EQ(UnitsOf(32768), 1);
    // Unlike SizeMask(), this counts single bytes: the 511 extra ones start a second unit, while
    // the mask for the same size stays 0.
    EXPECT_EQ(UnitsOf(32768 + 511), 2);
    EXPECT_EQ(UnitsOf(98304), 3);
}

TEST(GameTableLimits, TableAreaHolds348Entries) {
    EXPECT_EQ(kMaxTableEntries, 348);
    // Ties the limit to the layout: it fails once the last of the 348 entries would run past the
    // end of the menu block.
    EXPECT_LE(kFirstEntryOffset + kEntryBytes * kMaxTableEntries, kMenuBlockBytes);
}

class GameEntryWriting : public testing::Test {
protected:
    // A menu block whose table area is filled with a pattern, so untouched bytes show.
    QByteArray block = QByteArray(kMenuBlockBytes, static_cast<char>(0xA5));

    quint8 at(int index, int offset) const {
        return static_cast<quint8>(block[kFirstEntryOffset + kEntryBytes * index + offset]);
    }
    QByteArray titleBytes(int index) const {
        return block.mid(kFirstEntryOffset + kEntryBytes * index, kTitleBytes);
    }
};

TEST_F(GameEntryWriting, TitleLengthsAndTheirTerminator) {
    struct TitleCase {
        QString title;
        QByteArray expected;  // the 18 title bytes
    };
    const QByteArray pattern(kTitleBytes, static_cast<char>(0xA5));
    // The field holds 18 bytes. A title of 17 gets a closing zero, 18 fill the field with none,
    // and 21 are cut to 18. Shorter titles keep their trailing spaces, and what follows the zero
    // stays as it was.
    const TitleCase cases[] = {
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"), QByteArray("ABCDEFGHIJKLMNOPQ") + '\0'},
        {QStringLiteral("ABCDEFGHIJKLMNOPQR"), QByteArray("ABCDEFGHIJKLMNOPQR")},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), QByteArray("ABCDEFGHIJKLMNOPQR")},
        {QStringLiteral("POG           "), QByteArray("POG           ") + '\0' + pattern.left(3)},
        {QString(), QByteArray(1, '\0') + pattern.left(17)},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        GameEntry game;
        game.title = cases[i].title;
        WriteGameEntry(block, i, game);
        EXPECT_EQ(titleBytes(i), cases[i].expected) << cases[i].title.toStdString();
    }
    // The long title must not run into the colour flag of its entry.
    EXPECT_EQ(at(2, entry::kColourFlag), 0xA5);
}

TEST_F(GameEntryWriting, SramBytesByKind) {
    struct SramCase {
        SramSlot slot;
        quint8 flag;
        int bankByte;  // -1: left as the menu file has it
    };
    // Four banks are stored as 0x30 plus the first bank, so bank 12 gives 0x3C. A slot of kind
    // None clears the flag and leaves the bank byte alone, even though a bank is set. Bank 16 is
    // written in full as 0x10.
    const SramCase cases[] = {
        {{SramKind::OneBank, 3}, 0x80, 0x03},   {{SramKind::FourBanks, 12}, 0x80, 0x3C},
        {{SramKind::FourBanks, 1}, 0x80, 0x31}, {{SramKind::None, 7}, 0x00, -1},
        {{SramKind::OneBank, 16}, 0x80, 0x10},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        GameEntry game;
        game.slot = cases[i].slot;
        WriteGameEntry(block, i, game);
        EXPECT_EQ(at(i, entry::kSramFlag), cases[i].flag) << i;
        EXPECT_EQ(at(i, entry::kSramByte), cases[i].bankByte < 0 ? 0xA5 : cases[i].bankByte) << i;
    }
}

TEST_F(GameEntryWriting, ColourFlagSizeMaskStartUnitAndPalettes) {
    GameEntry colour;
    colour.title = QStringLiteral("A");
    colour.colour = true;
    colour.sizeBytes = 131072;
    colour.startUnit = 257;
    // Each word has a different low byte and the high byte 0x7F, so swapped bytes or words in the
    // wrong order would show.
    for (int i = 0; i < 12; ++i) colour.paletteWords[static_cast<size_t>(i)] = 0x7F00 + i;
    WriteGameEntry(block, 0, colour);

    GameEntry mono = colour;
    mono.colour = false;
    mono.sizeBytes = 65536;
    mono.startUnit = 5;
    WriteGameEntry(block, 1, mono);

    EXPECT_EQ(at(0, entry::kColourFlag), 0x80);
    // A game without colour leaves the flag as the menu file has it and does not write a zero.
    EXPECT_EQ(at(1, entry::kColourFlag), 0xA5);
    EXPECT_EQ(at(0, entry::kSizeMask), 3);
    EXPECT_EQ(at(1, entry::kSizeMask), 1);
    EXPECT_EQ(at(0, entry::kStartUnit), 1);  // low 8 bits of 257
    EXPECT_EQ(at(1, entry::kStartUnit), 5);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(at(0, entry::kPalettes + 2 * i), i) << i;
        EXPECT_EQ(at(0, entry::kPalettes + 2 * i + 1), 0x7F) << i;
    }
    // Entry 1 starts right after the 47 bytes of entry 0.
    EXPECT_EQ(static_cast<quint8>(block[kFirstEntryOffset + kEntryBytes]), 'A');
    // Entry 2 was never written, so the pattern here shows that entry 1 stayed within its own
    // bytes.
    EXPECT_EQ(static_cast<quint8>(block[kFirstEntryOffset + 2 * kEntryBytes]), 0xA5);
}

TEST(MenuSettings, SwitchColoursAndCount) {
    QByteArray block(kMenuBlockBytes, static_cast<char>(0xA5));
    WriteMenuSettings(block, false, 0x0000, 0x7FFF);
    // The count is one byte, so 258 is stored as 258 - 256 = 2.
    WriteGameCount(block, 258);
    EXPECT_EQ(block.mid(0x20, 5), QByteArray("\x00\x00\x00\xFF\x7F", 5));
    EXPECT_EQ(static_cast<quint8>(block[0x4000]), 2);
    WriteMenuSettings(block, true, 0x7ED6, 0x7C00);
    // The second call replaces the first one's values. Colours go low byte first: 0x7ED6 becomes
    // D6 7E.
    EXPECT_EQ(block.mid(0x20, 5), QByteArray("\x01\xD6\x7E\x00\x7C", 5));
    EXPECT_EQ(static_cast<quint8>(block[0x1F]), 0xA5);
    EXPECT_EQ(static_cast<quint8>(block[0x25]), 0xA5);
}

}  // namespace
}  // namespace talvik::multirom
