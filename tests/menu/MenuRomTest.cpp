#include "ComposedImage.h"
#include "GameBoy.h"
#include "MenuImage.h"
#include "library/GbHeader.h"
#include "library/RowInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <set>

namespace talvik::menu {
namespace {

using namespace talvik::menu::test;

// The menu as a cartridge header reader and the PC program see it.
TEST(MenuRom, IsA32KbRomWithAValidHeader) {
    const QByteArray rom = builtMenuRom();
    ASSERT_EQ(rom.size(), 32768);

    const QByteArray logo = QByteArray::fromHex(
        "CEED6666CC0D000B03730083000C000D0008111F8889000EDCCC6EE6DDDDD999BBBB67636E0EECCC"
        "DDDC999FBBB9333E");
    EXPECT_EQ(rom.mid(0x104, 48), logo);
    EXPECT_EQ(quint8(rom[0x143]), 0x80) << "runs on both consoles, in colour on a Color";
    // A Super Game Boy keeps its functions for the games only when the header it reads at
    // power-on, the menu's, says so.
    EXPECT_EQ(quint8(rom[0x146]), 0x03) << "Super Game Boy functions";
    EXPECT_EQ(quint8(rom[0x14B]), 0x33) << "the old licensee code the SGB flag needs";
    EXPECT_EQ(rom.mid(0x144, 2), QByteArray("00")) << "the new licensee code it points to: none";
    EXPECT_EQ(quint8(rom[0x147]), 0x1B) << "MBC5 with RAM and battery, as the mapper starts";
    EXPECT_EQ(quint8(rom[0x149]), 0x04) << "128 KB of SRAM";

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
    EXPECT_EQ(rom.mid(0x20, 6), QByteArray(6, '\0')) << "settings and the end of the image";
    EXPECT_EQ(rom.mid(0x4000), QByteArray(0x4000, '\0')) << "game count and table";
}

// The other readers of a built image take the menu's header as before: the library sees a
// colour and Super Game Boy ROM named "TALVIK MENU" whose "CC" is the menu's header checksum,
// which the builder leaves alone, and the SRAM manager's test for a MultiROM, the mark at 0x30,
// holds.
TEST(MenuRom, ABuiltImageReadsAsTheMenusRom) {
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game.gb"));
    talvik::test::writeFile(game, probeGame(0, 2, "A GAME", false));
    QString error;
    const QByteArray image = composeMultiRom({game}, {}, error);
    ASSERT_FALSE(image.isEmpty()) << qPrintable(error);
    const QString imagePath = dir.filePath(QStringLiteral("multirom.gbc"));
    talvik::test::writeFile(imagePath, image);

    const library::RomFileCheck check = library::CheckRomFile(imagePath);
    ASSERT_TRUE(check.isRom);
    const library::TGbHeader& header = check.header;
    EXPECT_EQ(header.Title, QStringLiteral("TALVIK MENU   "));
    EXPECT_TRUE(library::isCgb(header));
    EXPECT_TRUE(library::isSgb(header));
    EXPECT_EQ(header.Signature, QStringLiteral("TALVIK"));
    EXPECT_EQ(header.HeaderChecksum, quint8(builtMenuRom()[0x14D]));
    const library::TRowInfo row = library::makeRowInfo(header, imagePath, check.length);
    EXPECT_TRUE(row.Sgb);
    EXPECT_TRUE(row.Cgb);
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
}  // namespace talvik::menu
