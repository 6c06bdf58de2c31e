/*
 * Checks that flash operations cost realistic time on the simulated clock while the tests
 * themselves finish quickly. Each page test loads a chip's buffer through the port, waits for the
 * chip to report ready and compares the elapsed virtual time with the chip's timing constants. The
 * final test erases, programs and verifies a complete 64 MBit card, measuring virtual and wall
 * time side by side.
 */
#include "ChipDrivers.h"

#include "link/sim/ChipTiming.h"
#include "support/WallClockAllowance.h"

#include <gtest/gtest.h>

#include <chrono>

namespace talvik::link::sim::test {
namespace {

std::unique_ptr<SimCartridge> card(CartKind kind) {
    return std::make_unique<SimCartridge>(kind, std::vector<std::uint8_t>{},
                                          std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> pattern(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint8_t> data(n);
    // Seeds an xorshift generator, so the same seed gives the same data on each run. Adding 1
    // keeps seed 0 from producing a zero state, which xorshift could never leave.
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return data;
}

class PageTimes : public ::testing::TestWithParam<Transfer> {};

TEST_P(PageTimes, W29C040PageTakesAboutFiveMilliseconds) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash4M));
    RawPort port(device, GetParam());
    const std::vector<std::uint8_t> data = pattern(256, 1);
    // Taken before the page is loaded, so the 3000 us granted below cover the command and the
    // transfer of 256 bytes.
    const std::uint64_t start = device.nowUs();
    ASSERT_TRUE(w29WritePage(port, 0x4100, data.data()));
    const std::uint64_t took = device.nowUs() - start;
    EXPECT_GE(took, kW29PageWriteUs);
    EXPECT_LE(took, kW29PageWriteUs + 3000) << "command and data transfer cost too much";
}

TEST_P(PageTimes, Mx29F1610PageTakesAboutThreeMilliseconds) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash16M));
    RawPort port(device, GetParam());
    const std::vector<std::uint8_t> data = pattern(128, 2);
    mxCommand(port, 0xA0);
    port.burstWrite(0x0000, data.data(), 128, 0x83);
    // Timing starts after the last byte was loaded. The chip first waits out its byte load window
    // for further data, which is why the upper limit includes that window.
    const std::uint64_t loaded = device.nowUs();
    ASSERT_EQ(mxStatusWait(port), 0x80);
    const std::uint64_t took = device.nowUs() - loaded;
    EXPECT_GE(took, kMxPageProgramUs);
    EXPECT_LE(took, kMxPageProgramUs + kByteLoadWindowUs + 100);
}

TEST_P(PageTimes, StrataFlashBufferTakesAboutTwoTenthsOfAMillisecond) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash64M));
    RawPort port(device, GetParam());
    const std::vector<std::uint8_t> data = pattern(32, 3);
    ASSERT_TRUE(j5WriteBuffer(port, 0, data.data(), data.size()));
    // The buffer is already loaded and confirmed here, so only programming is measured. At 6 us a
    // byte, 32 bytes take 192 us; the other 150 us leave room for polling.
    const std::uint64_t confirmed = device.nowUs();
    ASSERT_EQ(j5ReadyWait(port), 0x80);
    EXPECT_LE(device.nowUs() - confirmed, 32 * kJ5BufferProgramPerByteUs + 150);
}

INSTANTIATE_TEST_SUITE_P(BothTransfers, PageTimes, ::testing::Values(Transfer::Epp, Transfer::Spp),
                         [](const auto& info) { return transferName(info.param); });

// The whole 64 MBit chip through the device, as a flash job drives it: each block erased, each
// 32-byte chunk through the write buffer, then everything read back.
TEST(WholeChip, SixtyFourMbitFlashedAndReadBackInSecondsOfWallTime) {
    SimulatedXChanger device;
    device.insertCartridge(card(CartKind::Flash64M));
    RawPort port(device, Transfer::Epp);
    const std::vector<std::uint8_t> image = pattern(StrataFlash::kSize, 7);
    const auto wallStart = std::chrono::steady_clock::now();

    // Advances by one 16 KB bank. The chip's 64 erase blocks are 128 KB each, so every eighth step
    // erases a block before anything is written into it.
    for (std::uint32_t a = 0; a < StrataFlash::kSize; a += 0x4000) {
        if (a % StrataFlash::kBlockSize == 0) ASSERT_EQ(j5EraseBlock(port, a), 0x80);
        for (std::uint32_t c = 0; c < 0x4000; c += 32)
            ASSERT_TRUE(j5WriteBuffer(port, a + c, image.data() + a + c, 32));
        // Waits for the last buffer of the bank, so that no programming is pending when the next
        // step may start an erase.
        ASSERT_EQ(j5ReadyWait(port), 0x80);
    }
    // After programming the chip answers reads with its status. It has to return to array mode
    // before the data can be compared.
    j5ReadArray(port);
    for (std::uint32_t a = 0; a < StrataFlash::kSize; a += 0x4000) {
        // The bank number reaches 511 at the end of the chip, so it needs more than 8 bits.
        port.selectBank(static_cast<std::uint16_t>(a >> 14));
        for (std::uint32_t p = 0; p < 0x4000; p += 256) {
            const std::vector<std::uint8_t> back =
                port.burstRead(RawPort::windowAddress(a + p), 256);
            ASSERT_TRUE(std::equal(back.begin(), back.end(), image.begin() + a + p))
                << "at " << (a + p);
        }
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double virtualSeconds = static_cast<double>(device.nowUs()) / 1e6;
    // 64 block erases and 8 MB at 6 us a byte, plus the bus traffic.
    EXPECT_GE(virtualSeconds, 64 * SimProfile{}.j5BlockEraseUs() / 1e6 + StrataFlash::kSize * 6e-6);
    EXPECT_LE(virtualSeconds, 300.0);
    // Wall time depends on the machine running the test, so the 20 s limit is scaled by the shared
    // allowance.
    EXPECT_LT(wallSeconds, 20.0 * talvik::test::kWallClockAllowance);
    RecordProperty("virtual_seconds", std::to_string(virtualSeconds));
    RecordProperty("wall_seconds", std::to_string(wallSeconds));
    std::printf("64 MBit through EPP: %.1f s virtual, %.2f s wall, %llu port accesses\n",
                virtualSeconds, wallSeconds, static_cast<unsigned long long>(device.accessCount()));
}

}  // namespace
}  // namespace talvik::link::sim::test
