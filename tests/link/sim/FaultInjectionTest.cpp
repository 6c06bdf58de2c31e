/*
 * Runs the flash sequences of ChipDrivers.h against a SimulatedXChanger while something goes
 * wrong, and checks what a flash writer would see. A test inserts a card, wraps the device in a
 * RawPort, sets fields of the cartridge's faults() or plans an unplugging, then programs or erases
 * through the port. Counted faults run out by themselves, others last until they are set back.
 * Timeouts are measured on the device's virtual clock, which port accesses move on.
 */
#include "ChipDrivers.h"

#include <gtest/gtest.h>

#include <bit>

namespace talvik::link::sim::test {
namespace {

std::unique_ptr<SimCartridge> card(CartKind kind) {
    return std::make_unique<SimCartridge>(kind, std::vector<std::uint8_t>{},
                                          std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> data(n);
    // Since 13 is odd, 256 bytes in a row are all different, so a shifted or repeated byte shows
    // up. Seed 0x21 gives 0x21, 0x2E, 0x3B.
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(seed + i * 13);
    return data;
}

int differingBits(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int bits = 0;
    // The XOR of two bytes is promoted to int, which std::popcount does not take, hence the
    // conversion. b must be at least as long as a.
    for (std::size_t i = 0; i < a.size(); ++i) bits += std::popcount(unsigned(a[i] ^ b[i]));
    return bits;
}

// One program unit of each chip, written through the device and read back.
struct UnitCase {
    const char* name;
    CartKind kind;
    std::size_t size;
};

void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.name;
}

// The W29C040 and MX29F1610 helpers take a fixed 256 and 128 bytes from the pointer, so data must
// be that long; the buffer write takes up to 32.
std::vector<std::uint8_t> programUnit(RawPort& port, CartKind kind, std::uint32_t a,
                                      const std::vector<std::uint8_t>& data) {
    switch (kind) {
        case CartKind::Flash4M:
            w29WritePage(port, a, data.data());
            break;
        case CartKind::Flash16M:
            mxWriteHalfPage(port, a, data.data());
            break;
        default:
            // The mask finds the 128 KB block: 0x24100 becomes 0x20000. j5WriteBuffer() returns
            // without waiting for the chip, so the ready wait must follow, and without the return
            // to the array the read would see status instead of data.
            j5EraseBlock(port, a & ~0x1FFFFu);
            j5WriteBuffer(port, a, data.data(), data.size());
            j5ReadyWait(port);
            j5ReadArray(port);
            break;
    }
    return port.readFlash(a, data.size());
}

class BadProgramUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(BadProgramUnit, LeavesOneBitUnprogrammedForAsManyUnitsAsAsked) {
    const UnitCase c = GetParam();
    SimulatedXChanger device;
    device.insertCartridge(card(c.kind));
    RawPort port(device, Transfer::Epp);
    // 0x24100 is a multiple of 256, so it starts a program unit on all three chips.
    const std::uint32_t a = 0x24000 + 0x100;
    const std::vector<std::uint8_t> data = pattern(c.size, 0x21);

    device.cartridge().faults().badProgramUnits = 1;
    EXPECT_EQ(differingBits(programUnit(port, c.kind, a, data), data), 1);
    EXPECT_EQ(programUnit(port, c.kind, a, data), data) << "only one unit was to fail";

    // A positive count is used up unit by unit; -1 keeps failing, tried here three times.
    device.cartridge().faults().badProgramUnits = -1;
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_NE(programUnit(port, c.kind, a, pattern(c.size, 0x40)), pattern(c.size, 0x40));
}

INSTANTIATE_TEST_SUITE_P(Chips, BadProgramUnit,
                         ::testing::Values(UnitCase{"W29C040Page", CartKind::Flash4M, 256},
                                           UnitCase{"MX29F1610Page", CartKind::Flash16M, 128},
                                           UnitCase{"StrataFlashBuffer", CartKind::Flash64M, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusErrorBits, Mx29F1610ShowsBusyBitsThenReady) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash16M));
    RawPort port(device, Transfer::Epp);
    device.cartridge().faults().busyErrorBits = 0x20;
    const std::vector<std::uint8_t> data = pattern(128, 1);
    mxCommand(port, 0xA0);
    port.burstWrite(0x0000, data.data(), 128, 0x83);
    EXPECT_EQ(port.readAtAddress(), 0x20);
    EXPECT_EQ(mxStatusWait(port), 0x80);
}

TEST(StatusErrorBits, LengthenedOperationShowsBusyBitsAfterTheSettlingWait) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash16M));
    RawPort port(device, Transfer::Spp);
    device.cartridge().faults().busyErrorBits = 0x10;
    device.cartridge().faults().extraBusyUs = 20'000;
    const std::vector<std::uint8_t> data = pattern(128, 1);
    mxCommand(port, 0xA0);
    port.burstWrite(0x0000, data.data(), 128, 0x83);
    const std::uint64_t loaded = device.nowUs();
    // 4 ms is past the chip's normal program time, so the 0x10 seen next is due to the extra 20
    // ms. The bounds below leave 3 to 3.4 ms for the normal time and the polling.
    device.advanceUs(4'000);
    EXPECT_EQ(port.readAtAddress(), 0x10);
    EXPECT_EQ(mxStatusWait(port), 0x80);
    EXPECT_GE(device.nowUs() - loaded, 23'000u);
    EXPECT_LE(device.nowUs() - loaded, 23'400u);
}

TEST(StatusErrorBits, Mx29F1610KeepsEndBitsUntilReset) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash16M));
    RawPort port(device, Transfer::Epp);
    device.cartridge().faults().endErrorBits = 0x30;
    device.cartridge().faults().errorOperations = 1;
    const std::vector<std::uint8_t> data = pattern(128, 1);
    // 0xB0 is ready (0x80) plus the error bits 0x30. mxStatusWait() does not accept that and reads
    // until its 2000 ms are over; the reset inside mxWriteHalfPage() then clears the bits.
    EXPECT_EQ(mxWriteHalfPage(port, 0x0000, data.data()), 0xB0);
    EXPECT_EQ(port.readAt(0x0000), data[0]) << "the reset returns to the array";
    EXPECT_EQ(mxWriteHalfPage(port, 0x0080, data.data()), 0x80) << "only one failing operation";
}

TEST(StatusErrorBits, StrataFlashEraseErrorStaysUntilClearStatus) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash64M));
    RawPort port(device, Transfer::Spp);
    device.cartridge().faults().endErrorBits = 0x20;
    EXPECT_EQ(j5EraseBlock(port, 0x20000), 0xA0);
    EXPECT_EQ(j5Status(port), 0xA0);
    port.flashCommand(0, 0x50);
    EXPECT_EQ(j5Status(port), 0x80);
    EXPECT_EQ(j5EraseBlock(port, 0x40000), 0xA0) << "the fault applies to every operation";
    // Two things have to go: the fault, so that the next erase ends well, and the error bits of
    // the last one, which 0x50 clears.
    device.cartridge().faults().endErrorBits = 0;
    port.flashCommand(0, 0x50);
    EXPECT_EQ(j5EraseBlock(port, 0x40000), 0x80);
}

TEST(ToggleBit, NeverSettlesWhileTheFaultStands) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash4M));
    RawPort port(device, Transfer::Epp);
    device.cartridge().faults().toggleNeverSettles = true;
    const std::vector<std::uint8_t> data = pattern(256, 3);
    // The wait gives up after 1000 ms because bit 6 keeps changing from read to read. The page
    // itself is programmed, as the read below shows once the fault is off.
    EXPECT_FALSE(w29WritePage(port, 0x4000, data.data()));
    device.cartridge().faults().toggleNeverSettles = false;
    EXPECT_TRUE(w29ToggleWait(port));
    EXPECT_EQ(port.readFlash(0x4000, 256), data);
}

TEST(NeverReady, Mx29F1610StatusNeverShowsReady) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash16M));
    RawPort port(device, Transfer::Epp);
    device.cartridge().faults().neverReady = true;
    const std::vector<std::uint8_t> data = pattern(128, 3);
    const std::uint64_t start = device.nowUs();
    EXPECT_EQ(mxWriteHalfPage(port, 0, data.data()) & 0x80, 0x00);
    EXPECT_GE(device.nowUs() - start, 2'000'000u);
}

TEST(NeverReady, StrataFlashBufferNeverBecomesAvailable) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash64M));
    RawPort port(device, Transfer::Epp);
    const std::vector<std::uint8_t> data = pattern(32, 3);
    device.cartridge().faults().neverReady = true;
    // An idle chip still grants its first buffer under this fault. Programming it makes the chip
    // busy, and from then on neither a buffer nor the ready bit comes.
    ASSERT_TRUE(j5WriteBuffer(port, 0, data.data(), data.size()));
    EXPECT_FALSE(j5RequestBuffer(port, 32));
    EXPECT_EQ(j5ReadyWait(port) & 0x80, 0x00);
}

TEST(MidJob, UnpluggedDeviceLosesTheRestAndComesBackReset) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash64M));
    RawPort port(device, Transfer::Epp);
    j5EraseBlock(port, 0);
    const std::vector<std::uint8_t> data = pattern(32, 9);
    ASSERT_TRUE(j5WriteBuffer(port, 0, data.data(), data.size()));
    j5ReadyWait(port);
    // Forty accesses on, the second buffer write is still under way and its closing 0xD0 has not
    // gone out, so those 32 bytes stay erased.
    device.atAccess(device.accessCount() + 40, [&] { device.unplug(); });
    j5WriteBuffer(port, 32, data.data(), data.size());
    EXPECT_FALSE(device.present());
    EXPECT_EQ(port.readRegister(0), 0xFF);
    device.plugIn();
    EXPECT_EQ(device.mode(), 0x00);
    j5ReadyWait(port);
    j5ReadArray(port);
    EXPECT_EQ(port.readFlash(0, 32), data) << "what was written before stays";
    EXPECT_EQ(port.readFlash(32, 32), std::vector<std::uint8_t>(32, 0xFF));
}

TEST(MidJob, PulledCartridgeLeavesTheBusFloatingButTheDeviceAnswering) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash4M));
    RawPort port(device, Transfer::Spp);
    const std::vector<std::uint8_t> data = pattern(256, 5);
    ASSERT_TRUE(w29WritePage(port, 0, data.data()));
    std::unique_ptr<SimCartridge> pulled;
    device.atAccess(device.accessCount() + 200, [&] { pulled = device.takeCartridge(); });
    // With the card gone the bus reads 0xFF, so bit 6 agrees on two reads and the wait ends early.
    // The result says nothing about the page; the filled pointer proves that the callback ran.
    w29WritePage(port, 256, data.data());
    ASSERT_TRUE(pulled);
    EXPECT_EQ(port.readFlash(0, 4), std::vector<std::uint8_t>(4, 0xFF));
    port.writeRegister(1, 0x12);
    EXPECT_EQ(port.readRegister(1), 0x12);

    device.insertCartridge(std::move(pulled));
    EXPECT_EQ(port.readFlash(0, 256), data);
}

}  // namespace
}  // namespace talvik::link::sim::test
