/*
 * Checks header reading, ROM keys and stripping against real ROM files whose facts are written
 * down in a table. Each test needs the shared corpus and asks for it first. The table holds raw
 * header bytes next to one derived value, so both the reading and the interpretation are covered.
 */
#include "library/GbHeader.h"
#include "library/Hex.h"
#include "library/RowInfo.h"
#include "library/Strip.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace talvik::library;
using talvik::test::sharedRom;

namespace {

// The header facts listed beside the corpus.
struct CorpusRom {
    const char* file;
    // Without the trailing blanks; the test pads it to 14 characters before comparing.
    const char* title;
    // The raw header bytes, not sizes: RAM size 3 goes with 256 kbit, for example.
    quint8 cgb, sgb, cartType, romSize, ramSize;
    // What librarySramKbit is expected to make of the header, in kbit.
    int libraryKbit;
};

const CorpusRom kCorpus[] = {
    {"europa-rescue.gb", "EUROPA", 0xC0, 0x00, 0x1B, 5, 3, 256},
    {"pog8.gb", "POG", 0xC0, 0x00, 0x1B, 4, 3, 256},
    {"heirs of nyx.gb", "HEIRSOFNYX", 0x80, 0x03, 0x1B, 0, 2, 64},
    {"geometrix.gbc", "GEOMETRIX", 0x80, 0x00, 0x1B, 0, 2, 64},
    {"back-to-color.gbc", "BACK TO COLOR", 0xC0, 0x00, 0x19, 2, 0, 0},
    {"sange-excindo.gb", "ADVOFSANGEEXCI", 0xC0, 0x00, 0x1E, 2, 3, 256},
    {"aevilia.gbc", "AEVILIA    ISS", 0xC0, 0x00, 0x1B, 2, 4, 1024},
    {"gbmicrotest-poweron.gb", "microtest", 0x00, 0x00, 0x03, 0, 3, 256},
    {"hwtest-cpu-registers.gbc", "CPU REG START", 0xC0, 0x00, 0x1B, 0, 3, 256},
    {"hwtest-halt-bug.gbc", "TESTING......", 0xC0, 0x00, 0x1B, 0, 2, 64},
};

// The global checksum in four hex digits, then the header checksum in two, as in C93F15. It
// doesn't check whether the file was accepted as a ROM.
QString keyOf(const QString& path) {
    const TGbHeader h = CheckRomFile(path).header;
    return HexWord(h.GlobalChecksum) + HexByte(h.HeaderChecksum);
}

}  // namespace

TEST(Corpus, HeadersMatchTheListedFacts) {
    TALVIK_REQUIRE_CORPUS();
    for (const CorpusRom& rom : kCorpus) {
        // Names the ROM in each failure message, as the checks are the same for all of them.
        SCOPED_TRACE(rom.file);
        const RomFileCheck check = CheckRomFile(sharedRom(rom.file));
        ASSERT_TRUE(check.isRom);
        EXPECT_EQ(check.header.Title, QString::fromLatin1(rom.title).leftJustified(14));
        EXPECT_EQ(check.header.CgbFlag, rom.cgb);
        EXPECT_EQ(check.header.SgbFlag, rom.sgb);
        EXPECT_EQ(check.header.CartType, rom.cartType);
        EXPECT_EQ(check.header.RomSize, rom.romSize);
        EXPECT_EQ(check.header.RamSize, rom.ramSize);
        EXPECT_EQ(librarySramKbit(check.header), rom.libraryKbit);
        // Each size code doubles one 32 KB bank: code 5 gives 32768 << 5 = 1048576 bytes. The
        // files must therefore have their full length.
        EXPECT_EQ(check.length, 32768LL << rom.romSize);
    }
}

TEST(Corpus, RomKeyNeedsBothChecksums) {
    TALVIK_REQUIRE_CORPUS();
    const QString europa = keyOf(sharedRom("europa-rescue.gb"));
    const QString nyx = keyOf(sharedRom("heirs of nyx.gb"));
    // These two games share the header checksum A4. A key made from that alone would treat them as
    // the same ROM.
    EXPECT_EQ(europa.right(2), "A4");
    EXPECT_EQ(nyx.right(2), "A4");
    EXPECT_NE(europa, nyx);
    EXPECT_NE(keyOf(sharedRom("hwtest-cpu-registers.gbc")),
              keyOf(sharedRom("hwtest-halt-bug.gbc")));
}

// StripFile counts whole banks, rounded up. In the first case 24 banks hold 786,432 bytes, and the
// 412 bytes of data beyond them need a 25th.
TEST(Corpus, TrailingFillIsStripped) {
    TALVIK_REQUIRE_CORPUS();
    // 261,732 bytes of 0xFF end the 1 MB image: 786,844 bytes of data, 25 banks.
    EXPECT_EQ(StripFile(sharedRom("europa-rescue.gb")), 25);
    // The last 32 KB bank of the 128 KB image is all fill.
    EXPECT_EQ(StripFile(sharedRom("aevilia.gbc")), 3);
    // 0x00 fill counts the same as 0xFF.
    EXPECT_EQ(StripFile(sharedRom("gbmicrotest-poweron.gb")), 1);
}
