/*
 * Builds one image from real ROM files and compares its game table and game data with a table of
 * expected values. The games are added to the library and the list in table order, one is switched
 * to shared SRAM, and the image is then read back entry by entry. Bytes the builder should leave
 * alone are compared with the pattern of the fixture's menu file.
 */
#include "ComposerFixture.h"

#include "multirom/ImageBuilder.h"
#include "palette/ColourWord.h"

namespace talvik::multirom::test {
namespace {

using library::Column;
using talvik::test::readFile;
using talvik::test::sharedRom;

// One game's expected table entry. `sizeBytes` is the size after stripping, and each `startUnit`
// is the previous start plus the previous size in units: 1 + 25 = 26, then 26 + 10 = 36. Changing
// one size or the order moves all later starts.
struct ExpectedEntry {
    const char* file;
    const char* title;  // 14 characters, then the 0x00
    int colourFlag;     // -1: the menu's byte
    quint8 sramFlag;
    quint8 sizeMask;
    int sramByte;  // -1: the menu's byte
    quint8 startUnit;
    int sizeBytes;
};

// Stripped sizes follow from the fill each file ends with (see the corpus notes).
const ExpectedEntry kExpected[] = {
    {"europa-rescue.gb", "EUROPA        ", 0x80, 0x80, 31, 0x30, 1, 25 * 32768},
    {"pog8.gb", "POG           ", 0x80, 0x80, 15, 0x34, 26, 10 * 32768},
    {"heirs of nyx.gb", "HEIRSOFNYX    ", 0x80, 0x80, 0, 0x0F, 36, 32768},
    {"geometrix.gbc", "GEOMETRIX     ", 0x80, 0x80, 0, 0x08, 37, 32768},
    {"back-to-color.gbc", "BACK TO COLOR ", 0x80, 0x00, 3, -1, 38, 4 * 32768},
    {"aevilia.gbc", "AEVILIA    ISS", 0x80, 0x00, 3, -1, 42, 3 * 32768},
    {"gbmicrotest-poweron.gb", "microtest     ", -1, 0x80, 0, 0x39, 45, 32768},
};

class CorpusBuild : public ComposerFixture {};

TEST_F(CorpusBuild, TableAndGamesFieldByField) {
    TALVIK_REQUIRE_CORPUS();
    for (const ExpectedEntry& e : kExpected)
        ASSERT_TRUE(
            list.AddFromLibrary(addLibraryPath(sharedRom(QString::fromLatin1(e.file))), true))
            << e.file;
    // List rows count from 1, so row 3 is kExpected[2].
    list.setSelectedRow(3);
    list.ToggleShareInList();  // "HEIRSOFNYX" shares the common area at bank 15
    ASSERT_EQ(entries.cell(3, Column::Share), QStringLiteral("Yes"));

    const QString menuPath = writeMenu();
    const QString imagePath = dir.filePath(QStringLiteral("corpus.gbc"));
    ASSERT_TRUE(BuildMultiRomImage({entries, {}, menuPath, patches, log}, imagePath).written());
    const QByteArray image = readFile(imagePath);

    // The last game starts at unit 45 and takes one, so the image ends after 46 units.
    ASSERT_EQ(image.size(), 46 * 32768);
    EXPECT_EQ(static_cast<quint8>(image[0x4000]), std::size(kExpected));
    EXPECT_EQ(image.mid(0x30, 6), QByteArray("TALVIK"));
    // Default menu settings: switch on, text colour 0x0000, background 0x7FFF. The length is given
    // because the text holds zero bytes and would otherwise end at the first.
    EXPECT_EQ(image.mid(0x20, 5), QByteArray("\x01\x00\x00\xFF\x7F", 5));
    const QByteArray defaultPalettes(
        "\xFF\x7F\xE0\x03\x00\x7C\x00\x00"
        "\x00\x00\xFF\x3D\xE0\x7F\x00\x00"
        "\xFF\x7F\xE0\x03\x00\x7C\x00\x00",
        24);
    for (int k = 0; k < static_cast<int>(std::size(kExpected)); ++k) {
        const ExpectedEntry& e = kExpected[k];
        SCOPED_TRACE(e.file);
        const int base = kFirstEntryOffset + kEntryBytes * k;
        auto byteAt = [&](int offset) { return static_cast<quint8>(image[base + offset]); };
        EXPECT_EQ(image.mid(base, 15), QByteArray(e.title) + '\0');
        // The title and its zero take 15 of the 18 title bytes. The other three must still be the
        // menu file's own.
        for (int i = 15; i < kTitleBytes; ++i)
            EXPECT_EQ(image[base + i], MenuPattern(base + i)) << i;
        EXPECT_EQ(byteAt(entry::kColourFlag),
                  e.colourFlag < 0 ? static_cast<quint8>(MenuPattern(base + entry::kColourFlag))
                                   : e.colourFlag);
        EXPECT_EQ(byteAt(entry::kSramFlag), e.sramFlag);
        EXPECT_EQ(byteAt(entry::kSizeMask), e.sizeMask);
        // A game with four banks has 0x30 plus its first bank, so 0x34 means four banks from bank
        // 4. A single bank is stored as it is: 0x08, or 0x0F for the shared area.
        EXPECT_EQ(byteAt(entry::kSramByte),
                  e.sramByte < 0 ? static_cast<quint8>(MenuPattern(base + entry::kSramByte))
                                 : e.sramByte);
        EXPECT_EQ(byteAt(entry::kStartUnit), e.startUnit);
        EXPECT_EQ(image.mid(base + entry::kPalettes, 24), defaultPalettes);

        const QByteArray rom = readFile(sharedRom(QString::fromLatin1(e.file)));
        const qsizetype start = qsizetype{e.startUnit} * 32768;
        // A file may be shorter than its whole units, so only bytes that exist in it are compared.
        // For a stripped game the fill at the end of the file is left out.
        const qsizetype kept = std::min<qsizetype>(e.sizeBytes, rom.size());
        EXPECT_EQ(image.mid(start, kept), rom.left(kept));
    }
}

}  // namespace
}  // namespace talvik::multirom::test
