/*
 * Drives three simulated flash chips one bus cycle at a time, against a clock that only the test
 * moves. A test fills a bench with a known byte, sends command writes, then polls an address until
 * a status or data value appears, or looks into the cell array directly. The chip learns the time
 * from the argument of each access, so moving the clock alone does nothing until the next read or
 * write. Measured poll times are compared with timing constants, with a margin for the poll step
 * and the cycles already spent.
 */
#include "link/sim/ChipTiming.h"
#include "link/sim/Mx29F1610.h"
#include "link/sim/StrataFlash.h"
#include "link/sim/W29C040.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace talvik::link::sim {
namespace {

// A chip on its own with a clock the test moves: each bus cycle costs a microsecond.
template <typename Chip>
struct Bench {
    // The fill byte decides what a test can see: over 0x00 an erase shows as 0xFF, over 0xFF
    // programming shows, and a value such as 0x33 cannot be confused with the identification
    // codes.
    explicit Bench(std::uint8_t fill = 0xFF, SimProfile p = {}) : profile(p) {
        cells.bytes.assign(Chip::kSize, fill);
    }

    // The clock advances before the access, so a write made when `now` is 100 reaches the chip at
    // 101. Tests that aim at an exact microsecond must set `now` one short of it.
    void write(std::uint32_t a, std::uint8_t v) { chip.write(a, v, ++now); }
    std::uint8_t read(std::uint32_t a) { return chip.read(a, ++now); }
    // Polls `a` until it reads `expected`, returning the virtual time that took.
    std::uint64_t pollUntil(std::uint32_t a, std::uint8_t expected, std::uint64_t stepUs = 5) {
        // The first read happens at the current time and polling reads cost nothing themselves, so
        // an immediate match returns 0 and any other result is a multiple of `stepUs`, late by
        // less than one step. After 100 virtual seconds the loop gives up without failing the
        // test, so the caller has to check the returned time or the cells.
        const std::uint64_t start = now;
        while (chip.read(a, now) != expected && now - start < 100'000'000) now += stepUs;
        return now - start;
    }

    SimProfile profile;
    FlashCells cells;
    ChipFaults faults;
    // Must stay declared after `profile`, `cells` and `faults`: members are initialised in
    // declaration order and this initialiser uses all three.
    Chip chip{cells, faults, profile};
    std::uint64_t now = 0;
};

// Benches built with this expect the maximum times and the strict command checks; a default
// `SimProfile{}` expects typical times and a more forgiving chip.
const SimProfile kWorst = SimProfile::of(TimingProfile::WorstCase);

// --- W29C040 -------------------------------------------------------------------------------

void w29Command(Bench<W29C040>& b, std::initializer_list<std::uint8_t> sequence) {
    // Byte n of the sequence goes to address n, so a three-byte command uses the first half of the
    // table and a six-byte one all of it. A sequence may not be longer than six bytes.
    const std::uint32_t addresses[] = {0x5555, 0x2AAA, 0x5555, 0x5555, 0x2AAA, 0x5555};
    std::size_t i = 0;
    for (std::uint8_t v : sequence) b.write(addresses[i++], v);
}

TEST(W29C040Chip, SoftwareIdentificationEntryAndExit) {
    Bench<W29C040> b(0x33);
    w29Command(b, {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x60});
    EXPECT_EQ(b.read(0), 0xDA);
    EXPECT_EQ(b.read(1), 0x46);
    w29Command(b, {0xAA, 0x55, 0xF0});
    EXPECT_EQ(b.read(0), 0x33);
}

// Masked to fifteen bits, 0xD555 becomes 0x5555 and 0xAAAA becomes 0x2AAA. The first sequence
// mixes both forms to show that they are interchangeable within one command.
TEST(W29C040Chip, CommandsDecodeFifteenAddressBitsOnly) {
    Bench<W29C040> b(0x33);
    // 0x5555 seen through bank 3 of the cartridge window is 0xD555: still the command address.
    for (auto [a, v] : {std::pair{0xD555u, 0xAA},
                        {0xAAAAu, 0x55},
                        {0xD555u, 0x80},
                        {0x5555u, 0xAA},
                        {0x2AAAu, 0x55},
                        {0x5555u, 0x60}})
        b.write(a, static_cast<std::uint8_t>(v));
    EXPECT_EQ(b.read(0), 0xDA);
    // A wrong second address breaks the sequence.
    Bench<W29C040> c(0x33);
    // Only the second address is off, by its lowest bit. The later bytes still end in a correct
    // 0xAA 0x55 0x60, but without an accepted 0x80 step they must not enter identification, so the
    // cell value 0x33 stays visible.
    for (auto [a, v] : {std::pair{0x5555u, 0xAA},
                        {0x2AABu, 0x55},
                        {0x5555u, 0x80},
                        {0x5555u, 0xAA},
                        {0x2AAAu, 0x55},
                        {0x5555u, 0x60}})
        c.write(a, static_cast<std::uint8_t>(v));
    EXPECT_EQ(c.read(0), 0x33);
}

TEST(W29C040Chip, PageWriteErasesThePageFirstAndLeavesOtherPagesAlone) {
    Bench<W29C040> b(0x00);
    w29Command(b, {0xAA, 0x55, 0xA0});
    for (std::uint32_t i = 0; i < 16; ++i) b.write(0x1200 + i, static_cast<std::uint8_t>(0xF0 | i));
    b.pollUntil(0x1200, 0xF0);
    for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(b.cells.bytes[0x1200 + i], 0xF0 | i);
    // The page runs from 0x1200 to 0x12FF and only its first 16 bytes were loaded. The other 240
    // turn from 0x00 to 0xFF, so a page write replaces the whole page and anything worth keeping
    // has to be loaded again.
    EXPECT_TRUE(std::all_of(b.cells.bytes.begin() + 0x1210, b.cells.bytes.begin() + 0x1300,
                            [](std::uint8_t c) { return c == 0xFF; }));
    // The cells directly below and above the page keep the fill byte, which pins both page edges.
    EXPECT_EQ(b.cells.bytes[0x11FF], 0x00);
    EXPECT_EQ(b.cells.bytes[0x1300], 0x00);
    EXPECT_TRUE(b.cells.dirty);
}

TEST(W29C040Chip, WritesWithoutTheProtectionSequenceAreIgnored) {
    Bench<W29C040> b(0x77);
    b.write(0x0100, 0x00);
    // Ten milliseconds is long enough for a wrongly accepted page write to finish and show up in
    // the read.
    b.now += 10'000;
    EXPECT_EQ(b.read(0x0100), 0x77);
    EXPECT_FALSE(b.cells.dirty);
}

TEST(W29C040Chip, ToggleBitAlternatesWhileThePageIsWrittenForAboutFiveMilliseconds) {
    Bench<W29C040> b;
    w29Command(b, {0xAA, 0x55, 0xA0});
    b.write(0x0000, 0x12);
    // Two reads in a row while the chip is busy; only bit 6 is compared, so the test makes no
    // demand on the other status bits.
    const std::uint8_t first = b.read(0x0000);
    const std::uint8_t second = b.read(0x0000);
    EXPECT_NE(first & 0x40, second & 0x40);
    // Counting starts after the two toggle reads, and polling moves in steps of 5, which the
    // margin of 10 absorbs. No byte-load window is added to the expected time here, unlike in the
    // strict test below.
    const std::uint64_t took = b.pollUntil(0x0000, 0x12);
    EXPECT_GE(took, kW29PageWriteUs - 10);
    EXPECT_LE(took, kW29PageWriteUs + 10);
}

TEST(W29C040Chip, BytesLoadedTooLateMissThePage) {
    Bench<W29C040> b;
    w29Command(b, {0xAA, 0x55, 0xA0});
    b.write(0x0000, 0x11);
    // With the write's own microsecond the second byte arrives two microseconds after the window
    // has closed.
    b.now += kByteLoadWindowUs + 1;
    b.write(0x0001, 0x22);  // the chip is already writing
    b.pollUntil(0x0000, 0x11);
    EXPECT_EQ(b.read(0x0001), 0xFF);
}

TEST(W29C040Chip, StrictPageWriteStartsAWindowAfterTheLastByteNotAtARead) {
    Bench<W29C040> b(0x00, kWorst);
    w29Command(b, {0xAA, 0x55, 0xA0});
    b.write(0x0000, 0x12);
    const std::uint64_t lastByte = b.now;
    // Reads inside the window show the cells as they are: nothing toggles, nothing is written.
    EXPECT_EQ(b.read(0x0000), 0x00);
    EXPECT_EQ(b.read(0x0000), 0x00);
    // The following write adds one microsecond and so lands exactly `kByteLoadWindowUs` after the
    // first byte.
    b.now = lastByte + kByteLoadWindowUs - 1;
    b.write(0x0001, 0x34);  // the window's last microsecond: still part of the page
    // The second byte opens a new window, so the time from here is one full window plus the
    // maximum page write. Had the first byte's window kept running, the result would be short by a
    // whole window.
    const std::uint64_t took = b.pollUntil(0x0000, 0x12);
    EXPECT_GE(took, kByteLoadWindowUs + kW29PageWriteMaxUs - 10);
    EXPECT_LE(took, kByteLoadWindowUs + kW29PageWriteMaxUs + 10);
    EXPECT_EQ(b.cells.bytes[0x0001], 0x34);
    EXPECT_EQ(b.cells.bytes[0x0002], 0xFF);
}

struct CommandGap {
    const char* name;
    std::size_t afterByte;  // 0: after 0xAA, 1: after 0x55, 2: after 0xA0 (before the data)
    // Distance between the chosen byte and the next write, counted from one bus cycle to the
    // other.
    std::uint64_t gapUs;
    bool programmedWhenStrict;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const CommandGap& c, std::ostream* os) {
    *os << c.name;
}

class W29C040ProgramCommandGap : public ::testing::TestWithParam<CommandGap> {};

// The program command's bytes load like data: each within the byte-load window of the one before,
// and the page's first byte within the window of the command's last. The typical chip forgives.
TEST_P(W29C040ProgramCommandGap, StrictChipTakesTheCommandOnlyWithinTheWindow) {
    const CommandGap c = GetParam();
    for (const bool strict : {false, true}) {
        Bench<W29C040> b(0x00, strict ? kWorst : SimProfile{});
        const std::pair<std::uint32_t, std::uint8_t> bytes[] = {
            {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}, {0x0100, 0x5A}};
        for (std::size_t i = 0; i < std::size(bytes); ++i) {
            b.write(bytes[i].first, bytes[i].second);
            // With a byte written at time t and a gap of W, the clock is set to t + W - 1 and the
            // next write arrives at t + W. A gap of W + 1 is therefore late by exactly one
            // microsecond.
            if (i == c.afterByte) b.now += c.gapUs - 1;  // the next write's own microsecond
        }
        // The wait covers the window and the page write, and the read that follows gives the chip
        // the new time so that it can complete the work. The cell is then checked directly, so the
        // outcome does not depend on what the read returns.
        b.now += 20'000;
        b.read(0x0100);
        const bool programmed = b.cells.bytes[0x0100] == 0x5A;
        EXPECT_EQ(programmed, strict ? c.programmedWhenStrict : true) << "strict " << strict;
    }
}

// The cases sit on the edge of the window: `kByteLoadWindowUs` is still accepted and one more is
// not. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Gaps, W29C040ProgramCommandGap,
    ::testing::Values(CommandGap{"AaTo55InTime", 0, kByteLoadWindowUs, true},
                      CommandGap{"AaTo55Late", 0, kByteLoadWindowUs + 1, false},
                      CommandGap{"FiftyFiveToA0Late", 1, kByteLoadWindowUs + 1, false},
                      CommandGap{"A0ToDataInTime", 2, kByteLoadWindowUs, true},
                      CommandGap{"A0ToDataLate", 2, kByteLoadWindowUs + 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(W29C040Chip, ChipEraseSetsEveryCellTakingFiftyMilliseconds) {
    Bench<W29C040> b(0x00);
    w29Command(b, {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x10});
    // The very last cell is polled in steps of 100, since finer steps would add nothing over a
    // span this long; the tolerance of 200 is two steps.
    const std::uint64_t took = b.pollUntil(0x7FFFF, 0xFF, 100);
    EXPECT_NEAR(static_cast<double>(took), static_cast<double>(kW29ChipEraseUs), 200.0);
    EXPECT_TRUE(std::all_of(b.cells.bytes.begin(), b.cells.bytes.end(),
                            [](std::uint8_t c) { return c == 0xFF; }));
}

// --- MX29F1610 (byte mode: command word addresses doubled) -------------------------------------

void mxCommand(Bench<Mx29F1610>& b, std::initializer_list<std::uint8_t> sequence) {
    // In byte mode the word addresses 0x5555 and 0x2AAA appear as 0xAAAA and 0x5554. As with
    // `w29Command`, at most six bytes fit the table.
    const std::uint32_t addresses[] = {0xAAAA, 0x5554, 0xAAAA, 0xAAAA, 0x5554, 0xAAAA};
    std::size_t i = 0;
    for (std::uint8_t v : sequence) b.write(addresses[i++], v);
}

TEST(Mx29F1610Chip, IdentifiesInByteModeAndResets) {
    Bench<Mx29F1610> b(0x33);
    mxCommand(b, {0xAA, 0x55, 0x90});
    EXPECT_EQ(b.read(0), 0xC2);
    // The second code belongs to word address 1, which is byte address 2 in this mode.
    EXPECT_EQ(b.read(2), 0xF1);
    mxCommand(b, {0xAA, 0x55, 0xF0});
    EXPECT_EQ(b.read(0), 0x33);
}

TEST(Mx29F1610Chip, PageProgramShowsStatusUntilReset) {
    Bench<Mx29F1610> b(0xF0);
    mxCommand(b, {0xAA, 0x55, 0xA0});
    // 128 bytes fill 0x4080 to 0x40FF, so 0x4100 below is the first byte of the next page.
    for (std::uint32_t i = 0; i < 128; ++i) b.write(0x4080 + i, 0x3C);
    EXPECT_EQ(b.read(0x4080) & 0x80, 0x00);
    // 0x80 is the ready status and not cell data: the programmed cells hold 0xF0 & 0x3C = 0x30,
    // which can be read only after the reset command.
    const std::uint64_t took = b.pollUntil(0x4080, 0x80);
    EXPECT_GE(took, kMxPageProgramUs - 10);
    EXPECT_LE(took, kMxPageProgramUs + 10);
    EXPECT_EQ(b.read(0x4081), 0x80);  // still the status
    mxCommand(b, {0xAA, 0x55, 0xF0});
    EXPECT_EQ(b.read(0x4080), 0x30);  // programming only clears bits
    EXPECT_EQ(b.read(0x4100), 0xF0);  // the next page is untouched
}

TEST(Mx29F1610Chip, ChipEraseAndSectorErase) {
    Bench<Mx29F1610> b(0x00);
    mxCommand(b, {0xAA, 0x55, 0x80, 0xAA, 0x55});
    // A sector erase ends with its last byte at an address inside the sector instead of at the
    // command address. Sectors are 0x20000 bytes, so 0x21234 selects the one from 0x20000 to
    // 0x3FFFF.
    b.write(0x20000 + 0x1234, 0x30);  // sector 1
    // Address 0 lies outside the erased sector, yet it returns the status while the chip is busy
    // and afterwards. The tolerance equals the poll step.
    const std::uint64_t sector = b.pollUntil(0, 0x80, 1000);
    EXPECT_NEAR(static_cast<double>(sector), static_cast<double>(kMxSectorEraseUs), 1000.0);
    EXPECT_EQ(b.cells.bytes[0x1FFFF], 0x00);
    EXPECT_EQ(b.cells.bytes[0x20000], 0xFF);
    EXPECT_EQ(b.cells.bytes[0x3FFFF], 0xFF);
    EXPECT_EQ(b.cells.bytes[0x40000], 0x00);

    // Sent without a reset in between: the chip takes a new command while it still shows the
    // status of the sector erase.
    mxCommand(b, {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x10});
    const std::uint64_t chip = b.pollUntil(0, 0x80, 1000);
    EXPECT_NEAR(static_cast<double>(chip), static_cast<double>(b.profile.mxChipEraseUs()), 1000.0);
    EXPECT_TRUE(std::all_of(b.cells.bytes.begin(), b.cells.bytes.end(),
                            [](std::uint8_t c) { return c == 0xFF; }));
}

TEST(Mx29F1610Chip, ChipEraseTakesSixteenSectorsAtTheProfilesSectorTime) {
    for (const auto& [profile, sectorUs] :
         {std::pair{SimProfile{}, kMxSectorEraseUs}, {kWorst, kMxSectorEraseMaxUs}}) {
        Bench<Mx29F1610> b(0x00, profile);
        mxCommand(b, {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x10});
        const std::uint64_t took = b.pollUntil(0, 0x80, 1000);
        // The 2 MB array holds sixteen sectors of 0x20000 bytes, so the chip erase scales with
        // whichever sector time the profile uses.
        EXPECT_NEAR(static_cast<double>(took), 16.0 * sectorUs, 1000.0);
    }
}

// --- 28F640J5 ----------------------------------------------------------------------------------

TEST(StrataFlashChip, QueryGivesIdsAndQryAtEvenAddresses) {
    Bench<StrataFlash> b;
    b.write(0, 0x98);
    std::vector<std::uint8_t> table;
    // Entry i is read from byte address 2 * i, so the indexes below are the table's own offsets;
    // `table[0x27]` came from address 0x4E.
    for (std::uint32_t a = 0; a <= 128; a += 2) table.push_back(b.read(a));
    EXPECT_EQ(table[0], 0x89);
    EXPECT_EQ(table[1], 0x15);
    EXPECT_EQ(table[16], 'Q');
    EXPECT_EQ(table[17], 'R');
    EXPECT_EQ(table[18], 'Y');
    EXPECT_EQ(table[0x27], 23);  // 2^23 bytes
    b.write(0, 0xFF);
    EXPECT_EQ(b.read(0), 0xFF);
}

TEST(StrataFlashChip, IdentifierCodes) {
    Bench<StrataFlash> b;
    b.write(0, 0x90);
    EXPECT_EQ(b.read(0), 0x89);
    // The same two codes that open the query table, here reached through the identifier command
    // and again at even addresses.
    EXPECT_EQ(b.read(2), 0x15);
}

TEST(StrataFlashChip, WriteToBufferProgramsAfterCountDataAndConfirm) {
    Bench<StrataFlash> b(0xF0);
    const std::uint32_t at = 0x40020;
    b.write(at, 0xE8);
    EXPECT_EQ(b.read(at), 0x80);  // buffer available
    // The count byte is one less than the number of bytes: 0x1F announces 32, and 0x00 would
    // announce one.
    b.write(at, 0x1F);
    // The shift binds tighter than the OR, so i = 3 gives 0x3F. From i = 16 on, the cast drops the
    // higher bits and the pattern repeats. Over cells of 0xF0, byte 3 ends up as 0xF0 & 0x3F =
    // 0x30.
    for (std::uint32_t i = 0; i < 32; ++i)
        b.write(at + i, static_cast<std::uint8_t>(0x0F | i << 4));
    EXPECT_EQ(b.cells.bytes[at], 0xF0);  // nothing before the confirm
    // The confirm goes to the address just behind the data and is accepted there; that cell stays
    // unchanged, as the last check shows.
    b.write(at + 32, 0xD0);
    EXPECT_EQ(b.read(at) & 0x80, 0x00);
    const std::uint64_t took = b.pollUntil(at, 0x80, 1);
    EXPECT_NEAR(static_cast<double>(took), 32.0 * kJ5BufferProgramPerByteUs, 3.0);
    // Leaves status mode; before this, reads return the status and not the programmed bytes.
    b.write(0, 0xFF);
    for (std::uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(b.read(at + i), (0xF0 & (0x0F | i << 4)) & 0xFF);
    EXPECT_EQ(b.read(at + 32), 0xF0);
}

TEST(StrataFlashChip, BufferRequestWhileBusyReportsNoBufferUntilReady) {
    Bench<StrataFlash> b;
    b.write(0, 0xE8);
    b.write(0, 0x00);  // one byte
    b.write(0, 0x00);
    b.write(0, 0xD0);
    // Arrives one microsecond after the confirm, while the single byte is still being programmed,
    // so the status reads 0x00 and the request has to be made again.
    b.write(32, 0xE8);
    EXPECT_EQ(b.read(32), 0x00);
    b.now += 10;
    b.write(32, 0xE8);  // the repeated request is not taken as a count
    EXPECT_EQ(b.read(32), 0x80);
    b.write(32, 0x00);
    b.write(32, 0x5A);
    b.write(32, 0xD0);
    b.pollUntil(32, 0x80, 1);
    b.write(0, 0xFF);
    EXPECT_EQ(b.read(32), 0x5A);
}

TEST(StrataFlashChip, BadConfirmSetsBothErrorBitsUntilClearStatus) {
    Bench<StrataFlash> b;
    b.write(0, 0xE8);
    b.write(0, 0x00);
    b.write(0, 0x12);
    b.write(0, 0xFF);  // not a confirm
    // 0xB0 is the ready bit 0x80 plus the error bits 0x20 and 0x10. The 0xFF was consumed as the
    // failed confirm and did not switch back to reading cells.
    EXPECT_EQ(b.read(0), 0xB0);
    // Asking for the status again does not clear the error bits; only the 0x50 below does.
    b.write(0, 0x70);
    EXPECT_EQ(b.read(0), 0xB0);
    b.write(0, 0x50);
    EXPECT_EQ(b.read(0), 0x80);
    b.write(0, 0xFF);
    EXPECT_EQ(b.read(0), 0xFF);  // nothing was programmed
}

TEST(StrataFlashChip, BlockEraseSetsOneBlockTakingItsTime) {
    Bench<StrataFlash> b(0x00);
    const std::uint32_t block = 5 * StrataFlash::kBlockSize;
    // Any address inside the block selects it: the command is given at offset 0x100, yet the block
    // is erased from its first byte to its last.
    b.write(block + 0x100, 0x20);
    b.write(block + 0x100, 0xD0);
    const std::uint64_t took = b.pollUntil(block, 0x80, 1000);
    EXPECT_NEAR(static_cast<double>(took), static_cast<double>(b.profile.j5BlockEraseUs()), 1000.0);
    EXPECT_EQ(b.cells.bytes[block - 1], 0x00);
    EXPECT_EQ(b.cells.bytes[block], 0xFF);
    EXPECT_EQ(b.cells.bytes[block + StrataFlash::kBlockSize - 1], 0xFF);
    EXPECT_EQ(b.cells.bytes[block + StrataFlash::kBlockSize], 0x00);
}

TEST(StrataFlashChip, BlockEraseTakesWhatItsCfiTableSays) {
    struct Case {
        SimProfile profile;
        std::uint8_t typicalLog2Ms;
        std::uint8_t maxLog2;
        std::uint64_t eraseMs;
    };
    SimProfile slowTable = kWorst;
    slowTable.j5CfiBlockEraseLog2Ms = 0x0B;
    slowTable.j5CfiBlockEraseMaxLog2 = 0x02;
    // The typical time is 2 to the power of the first entry in milliseconds, and the worst-case
    // profile multiplies it by 2 to the power of the second: 2^10 = 1024, 2^10 * 2^4 = 16384 and
    // 2^11 * 2^2 = 8192. The default profile leaves the second factor out.
    for (const Case& c : {Case{SimProfile{}, 0x0A, 0x04, 1024}, Case{kWorst, 0x0A, 0x04, 16384},
                          Case{slowTable, 0x0B, 0x02, 8192}}) {
        Bench<StrataFlash> b(0x00, c.profile);
        b.write(0, 0x98);
        EXPECT_EQ(b.read(2 * 0x21), c.typicalLog2Ms);
        EXPECT_EQ(b.read(2 * 0x25), c.maxLog2);
        b.write(0, 0xFF);
        b.write(0, 0x20);
        b.write(0, 0xD0);
        const std::uint64_t took = b.pollUntil(0, 0x80, 1000);
        EXPECT_NEAR(static_cast<double>(took), c.eraseMs * 1000.0, 1000.0) << c.eraseMs;
    }
}

TEST(StrataFlashChip, StrictLockSetupWantsAConfirmAndItsErrorRefusesWorkUntilCleared) {
    for (const auto& [confirm, valid] :
         {std::pair{0x01, true}, {0xD0, true}, {0xF1, true}, {0xAA, false}, {0xFF, false}}) {
        Bench<StrataFlash> b(0x00, kWorst);
        // These two addresses are the first ones of the `mxCommand` table, so the lock setup
        // arrives the way an identification attempt for the other chip would send it.
        b.write(0xAAAA, 0x60);
        b.write(0x5554, static_cast<std::uint8_t>(confirm));
        EXPECT_EQ(b.read(0), valid ? 0x80 : 0xB0) << confirm;
        if (valid) continue;
        // Neither an erase nor a write buffer starts while the error bits stand.
        b.write(0, 0x20);
        b.write(0, 0xD0);
        b.write(0x40, 0xE8);
        b.write(0x40, 0x00);
        b.write(0x40, 0x00);
        b.write(0x40, 0xD0);
        EXPECT_EQ(b.read(0), 0xB0);
        EXPECT_EQ(b.cells.bytes[0], 0x00);
        // Together with the unchanged cell this shows that the refused erase and buffer write
        // altered nothing, rather than having run and only reported an error.
        EXPECT_FALSE(b.cells.dirty);
        b.write(0, 0x50);
        // The same erase that was refused above now works, so the standing error bits were the
        // only thing blocking it.
        b.write(0, 0x20);
        b.write(0, 0xD0);
        b.pollUntil(0, 0x80, 1000);
        EXPECT_EQ(b.cells.bytes[0], 0xFF) << "erased once the status was cleared";
    }
    // The typical chip lets the identification's 0x60 0xAA pass.
    Bench<StrataFlash> typical(0x00);
    typical.write(0xAAAA, 0x60);
    typical.write(0x5554, 0xAA);
    typical.write(0, 0x70);
    EXPECT_EQ(typical.read(0), 0x80);
}

TEST(StrataFlashChip, EraseSetupWithoutConfirmIsASequenceError) {
    Bench<StrataFlash> b(0x00);
    b.write(0, 0x20);
    b.write(0, 0xFF);
    // The 0xFF takes the place of the 0xD0 confirm, so it counts as a sequence error, and the
    // block keeps its 0x00 cells.
    EXPECT_EQ(b.read(0), 0xB0);
    EXPECT_EQ(b.cells.bytes[0], 0x00);
}

// --- all chips: programming only clears bits ---------------------------------------------------

struct ProgramCase {
    const char* name;
    std::uint8_t before;
    std::uint8_t value;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgrammingClearsBitsOnly : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgrammingClearsBitsOnly, OnEveryChipWithoutItsOwnErase) {
    const ProgramCase c = GetParam();
    // For example, 0xC3 programmed with 0x99 leaves 0x81, and 0x0F programmed with 0xF0 leaves
    // 0x00. The W29C040 is left out because its page write erases first.
    const std::uint8_t expected = c.before & c.value;

    Bench<Mx29F1610> mx(c.before);
    mxCommand(mx, {0xAA, 0x55, 0xA0});
    mx.write(0x100, c.value);
    mx.pollUntil(0x100, 0x80);
    // Read from the cells directly, because the chip still answers bus reads with its status.
    EXPECT_EQ(mx.cells.bytes[0x100], expected);

    Bench<StrataFlash> j5(c.before);
    j5.write(0x100, 0xE8);
    j5.write(0x100, 0x00);
    j5.write(0x100, c.value);
    j5.write(0x100, 0xD0);
    j5.pollUntil(0x100, 0x80, 1);
    EXPECT_EQ(j5.cells.bytes[0x100], expected);
}

INSTANTIATE_TEST_SUITE_P(Patterns, ProgrammingClearsBitsOnly,
                         ::testing::Values(ProgramCase{"ErasedCell", 0xFF, 0x5A},
                                           ProgramCase{"CannotSetBits", 0x0F, 0xF0},
                                           ProgramCase{"Mixed", 0xC3, 0x99},
                                           ProgramCase{"AllOnesKeeps", 0x42, 0xFF}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- all chips: the changed span ---------------------------------------------------------------

// Every cell that is no longer blank lies inside the span the cells report as changed, and the
// span stays near what was programmed rather than growing to the whole chip.
template <typename Chip>
void expectSpanCoversChanges(const Bench<Chip>& b, std::size_t programmedAt) {
    // The bench must have started with the default 0xFF fill, since any other value counts as a
    // change here. The span is half open, and the `ASSERT` checks leave only this helper, not the
    // calling test.
    const FlashCells& cells = b.cells;
    ASSERT_LT(cells.changedBegin, cells.changedEnd);
    EXPECT_LE(cells.changedBegin, programmedAt);
    EXPECT_GT(cells.changedEnd, programmedAt);
    EXPECT_LE(cells.changedEnd - cells.changedBegin, std::size_t{4096});
    for (std::size_t i = 0; i < cells.bytes.size(); ++i)
        if (cells.bytes[i] != 0xFF)
            ASSERT_TRUE(i >= cells.changedBegin && i < cells.changedEnd) << "cell " << i;
}

TEST(FlashCellsChangedSpan, CoversWhatEveryChipProgrammedAndForgetsOnRequest) {
    Bench<W29C040> w29;
    w29Command(w29, {0xAA, 0x55, 0xA0});
    for (std::uint32_t i = 0; i < 8; ++i) w29.write(0x2340 + i, static_cast<std::uint8_t>(i));
    w29.pollUntil(0x2340, 0x00);
    expectSpanCoversChanges(w29, 0x2340);

    Bench<Mx29F1610> mx;
    mxCommand(mx, {0xAA, 0x55, 0xA0});
    // Starts in the middle of a page, and the second byte's address is the one checked, so a span
    // that covers only the first write would fail.
    mx.write(0x18005, 0x12);
    mx.write(0x18006, 0x34);
    mx.pollUntil(0x18005, 0x80);
    expectSpanCoversChanges(mx, 0x18006);

    Bench<StrataFlash> j5;
    j5.write(0x61000, 0xE8);
    // Count 0x01 announces two bytes. They go to the first and last address of a 32-byte stretch,
    // so the span must follow the addresses written and not the number of bytes.
    j5.write(0x61000, 0x01);
    j5.write(0x61000, 0x00);
    j5.write(0x6101F, 0x0F);
    j5.write(0x61000, 0xD0);
    j5.pollUntil(0x61000, 0x80, 1);
    expectSpanCoversChanges(j5, 0x6101F);
    EXPECT_EQ(j5.cells.bytes[0x6101F], 0x0F);

    j5.cells.forgetChanges();
    EXPECT_EQ(j5.cells.changedBegin, j5.cells.changedEnd);
    // The second range lies below the first without touching it. The span becomes 0x08 to 0x20,
    // including the gap from 0x0C to 0x10, so it may cover cells that never changed.
    j5.cells.noteChanged(0x10, 0x20);
    j5.cells.noteChanged(0x08, 0x0C);
    EXPECT_EQ(j5.cells.changedBegin, 0x08u);
    EXPECT_EQ(j5.cells.changedEnd, 0x20u);
}

}  // namespace
}  // namespace talvik::link::sim
