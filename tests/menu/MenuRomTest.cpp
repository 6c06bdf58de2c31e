#include "GameBoy.h"
#include "MenuImage.h"

#include <gtest/gtest.h>

#include <set>

namespace talvik::test {
namespace {

// The menu as a cartridge header reader and the PC program see it.
TEST(MenuRom, IsA32KbRomWithAValidHeader) {
    const QByteArray rom = builtMenuRom();
    ASSERT_EQ(rom.size(), 32768);

    const QByteArray logo = QByteArray::fromHex(
        "CEED6666CC0D000B03730083000C000D0008111F8889000EDCCC6EE6DDDDD999BBBB67636E0EECCC"
        "DDDC999FBBB9333E");
    EXPECT_EQ(rom.mid(0x104, 48), logo);
    EXPECT_EQ(quint8(rom[0x143]), 0x80) << "runs on both consoles, in colour on a Color";

    quint8 header = 0;
    for (int a = 0x134; a <= 0x14C; ++a) header = quint8(header - quint8(rom[a]) - 1);
    EXPECT_EQ(quint8(rom[0x14D]), header);

    quint16 global = 0;
    for (int a = 0; a < rom.size(); ++a)
        if (a != 0x14E && a != 0x14F) global = quint16(global + quint8(rom[a]));
    EXPECT_EQ(quint16((quint8(rom[0x14E]) << 8) | quint8(rom[0x14F])), global);
}

TEST(MenuRom, LeavesTheBuilderPlacesZeroAndCarriesTheMark) {
    const QByteArray rom = builtMenuRom();
    EXPECT_EQ(rom.mid(0x30, 6), QByteArray("TALVIK"));
    EXPECT_EQ(rom.mid(0x20, 5), QByteArray(5, '\0')) << "settings bytes";
    EXPECT_EQ(rom.mid(0x4000), QByteArray(0x4000, '\0')) << "game count and table";
}

// Every printable character has a glyph of its own, and its highlight twin is the exact inverse.
TEST(MenuRom, FontGivesEveryPrintableCharacterItsOwnGlyph) {
    GameBoy gameBoy(assembleMultiRom({}, {}), Console::Dmg);
    ASSERT_TRUE(waitForMenu(gameBoy));
    std::set<QByteArray> glyphs;
    for (int c = 0x20; c < 0x7F; ++c) {
        const QByteArray tile = gameBoy.tileData(c);
        const QByteArray inverted = gameBoy.tileData(c + 0x80);
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(quint8(inverted[i]), quint8(~quint8(tile[i]))) << "character " << c;
        for (int row = 0; row < 8; ++row)
            ASSERT_EQ(tile[2 * row], tile[2 * row + 1]) << "ink is colour 3, character " << c;
        EXPECT_EQ(tile == QByteArray(16, '\0'), c == ' ') << "character " << c;
        EXPECT_TRUE(glyphs.insert(tile).second) << "character " << c << " looks like another";
    }
}

}  // namespace
}  // namespace talvik::test
