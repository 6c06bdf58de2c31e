/*
 * Exercises the simulated device at the level of parallel port accesses, with a small port driver
 * playing the host. The host selects one of four registers and moves a byte: registers 0 and 1
 * hold the low and high address byte, 2 the mode, 3 the data passed to or from the cartridge. The
 * parameterized tests demand the same results from EPP and SPP transfers. The others cover what
 * belongs to one transfer kind, an absent device, the port addresses, the virtual clock and the
 * hooks.
 */
#include "RawPort.h"

#include "link/sim/SimulatedXChanger.h"

#include <gtest/gtest.h>

#include <numeric>

namespace talvik::link::sim::test {
namespace {

std::vector<std::uint8_t> countingRom(std::size_t size) {
    std::vector<std::uint8_t> rom(size);
    // The factor 7 makes neighbouring bytes differ, and adding the bank number tells banks apart:
    // offset 0x10 holds 0x70 in bank 0 and 0x73 in bank 3. Without that term all banks would be
    // identical, since 7 * 0x4000 is a multiple of 256.
    for (std::size_t i = 0; i < size; ++i) rom[i] = static_cast<std::uint8_t>(i * 7 + (i >> 14));
    rom[0x147] = 0x1B;  // MBC5 with RAM and battery
    rom[0x149] = 0x03;
    return rom;
}

class DeviceCycles : public ::testing::TestWithParam<Transfer> {
protected:
    DeviceCycles() {
        device.insertCartridge(std::make_unique<SimCartridge>(
            CartKind::PlainRom, countingRom(64 * 1024), std::vector<std::uint8_t>{}));
    }
    // Must stay declared before `port`, whose initializer uses it.
    SimulatedXChanger device;
    RawPort port{device, GetParam()};
};

TEST_P(DeviceCycles, AddressRegistersReadBackWhatWasWritten) {
    port.writeRegister(1, 0xA5);
    port.writeRegister(0, 0x3C);
    EXPECT_EQ(port.readRegister(1), 0xA5);
    EXPECT_EQ(port.readRegister(0), 0x3C);
    // The two registers form one address, register 1 supplying the upper half.
    EXPECT_EQ(device.address(), 0xA53C);
}

TEST_P(DeviceCycles, ModeRegisterTakesEveryMode) {
    for (std::uint8_t mode : {0x80, 0x81, 0x82, 0x83, 0x00}) {
        port.writeRegister(2, mode);
        EXPECT_EQ(device.mode(), mode);
    }
}

TEST_P(DeviceCycles, AutoAdvanceReadsConsecutiveBytesAndSingleModeStays) {
    const std::vector<std::uint8_t>& rom = device.cartridge().rom();
    const std::vector<std::uint8_t> burst = port.burstRead(0x0100, 64);
    EXPECT_EQ(burst, std::vector<std::uint8_t>(rom.begin() + 0x100, rom.begin() + 0x140));

    // Mode 0x80 leaves the address alone, so reading twice must give the same byte, unlike the
    // burst above.
    port.writeRegister(2, 0x80);
    port.setAddress(0x0123);
    EXPECT_EQ(port.readAtAddress(), rom[0x123]);
    EXPECT_EQ(port.readAtAddress(), rom[0x123]);
    EXPECT_EQ(device.address(), 0x0123);
}

TEST_P(DeviceCycles, BankedWindowFollowsTheBankRegister) {
    const std::vector<std::uint8_t>& rom = device.cartridge().rom();
    port.selectBank(3);
    EXPECT_EQ(port.burstRead(0x4010, 4),
              std::vector<std::uint8_t>(rom.begin() + 3 * 0x4000 + 0x10,
                                        rom.begin() + 3 * 0x4000 + 0x14));
}

TEST_P(DeviceCycles, AutoAdvanceWritesFillSram) {
    // The SRAM must be enabled first, or the burst would be dropped and the read back would give
    // 0xFF.
    port.busWrite(0x0000, 0x0A);
    std::vector<std::uint8_t> data(256);
    std::iota(data.begin(), data.end(), std::uint8_t{0});
    port.burstWrite(0xA000, data.data(), data.size(), 0x81);
    EXPECT_EQ(port.burstRead(0xA000, 256), data);
    // Compares with the storage too, so the test does not rest on the read path agreeing with the
    // write path.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), device.cartridge().sram().begin()));
}

TEST_P(DeviceCycles, BusModesReachTheMapperAndFlashModesTheChipOnly) {
    device.insertCartridge(std::make_unique<SimCartridge>(
        CartKind::Flash64M, std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{}));
    // 0x90 (read identifier) on the bus is no chip command.
    port.cartWrite(0x0000, 0x90);
    EXPECT_EQ(port.readAt(0x0000), 0xFF);
    // A bank number written in flash mode reaches the chip, not the bank register.
    port.cartWrite(0x2000, 2);
    port.setAddress(0x2000);
    port.flashStrobe(0x07);
    EXPECT_EQ(port.readAt(0x4000), 0xFF);
    // Back in bus mode the same write is meant for the bank register.
    port.writeRegister(2, 0x80);
    port.cartWrite(0x2000, 2);
    port.setAddress(0x0000);
    // Strobed into the chip, 0x90 does act as a command: the reads now give the identifier bytes
    // 0x89 and 0x15 where the plain bus write left 0xFF.
    port.flashStrobe(0x90);
    EXPECT_EQ(port.readAt(0x0000), 0x89);
    EXPECT_EQ(port.readAt(0x0002), 0x15);
}

TEST_P(DeviceCycles, IdleModeMovesNoData) {
    // SRAM is enabled beforehand, so that the idle mode alone can be what stops the byte 0x12.
    port.busWrite(0x0000, 0x0A);
    port.writeRegister(2, 0x00);
    port.writeRegister(0, 0x00);
    port.writeRegister(1, 0xA0);
    port.writeRegister(3, 0x12);
    EXPECT_EQ(port.readRegister(3), 0xFF);
    // The address registers still accept writes in idle mode, and the data accesses must not have
    // moved the address.
    EXPECT_EQ(device.address(), 0xA000);
    port.writeRegister(2, 0x80);
    EXPECT_EQ(port.readRegister(3), 0xFF) << "the idle write must not have reached the SRAM";
}

INSTANTIATE_TEST_SUITE_P(BothTransfers, DeviceCycles,
                         ::testing::Values(Transfer::Epp, Transfer::Spp),
                         [](const auto& info) { return transferName(info.param); });

TEST(DeviceSpp, ReadShowsLowNibbleThenHighNibbleOnStatusBits3To6) {
    SimulatedXChanger device;
    RawPort port(device, Transfer::Spp);
    // With 0x0F the two nibbles differ in every bit: the low one shows as 0x78 on the status
    // lines, the high one as 0x00. Swapped nibbles would fail both checks.
    port.writeRegister(0, 0x0F);
    port.selectRegister(0);
    port.control(0x00);
    // Control value 0x02 puts the low nibble on the status lines; 0x06 then switches to the high
    // one within the same read.
    port.control(0x02);
    const std::uint8_t low = device.in(RawPort::kStatus);
    port.control(0x06);
    const std::uint8_t high = device.in(RawPort::kStatus);
    EXPECT_EQ(low & 0x78, 0x78);
    EXPECT_EQ(high & 0x78, 0x00);
    // Bit 7, the busy line, carries no data.
    EXPECT_EQ(low & 0x80, high & 0x80);
}

TEST(DeviceSpp, ByteIsFetchedOncePerReadNotPerNibble) {
    SimulatedXChanger device;
    device.insertCartridge(std::make_unique<SimCartridge>(
        CartKind::PlainRom, countingRom(32 * 1024), std::vector<std::uint8_t>{}));
    RawPort port(device, Transfer::Spp);
    port.writeRegister(2, 0x81);
    port.setAddress(0x0200);
    port.readData();
    port.readData();
    // Two bytes took four nibbles. Fetching per nibble would have left the address at 0x0204.
    EXPECT_EQ(device.address(), 0x0202);
}

TEST(DeviceEpp, SppOnlyDeviceIgnoresEppCyclesAndThePortFlagsTimeouts) {
    SimulatedXChanger device;
    device.setEppCapable(false);
    RawPort epp(device, Transfer::Epp);
    RawPort spp(device, Transfer::Spp);
    epp.writeRegister(1, 0x12);
    EXPECT_EQ(epp.readRegister(1), 0xFF);
    // Bit 0 of the status register is the EPP timeout flag. It stays set until a 1 is written to
    // it, which the next line does.
    EXPECT_EQ(device.in(RawPort::kStatus)&0x01, 0x01);
    device.out(RawPort::kStatus, 0x01);
    EXPECT_EQ(device.in(RawPort::kStatus)&0x01, 0x00);

    // The same device still answers the SPP transfer, so only the EPP cycles were ignored.
    spp.writeRegister(1, 0x12);
    EXPECT_EQ(spp.readRegister(1), 0x12);
}

TEST(DeviceAbsent, UnpluggedDeviceReadsFloatingLinesAndRestartsWhenPluggedIn) {
    SimulatedXChanger device;
    RawPort epp(device, Transfer::Epp);
    RawPort spp(device, Transfer::Spp);
    epp.writeRegister(0, 0x42);
    device.unplug();
    EXPECT_EQ(epp.readRegister(0), 0xFF);
    EXPECT_EQ(spp.readRegister(0), 0xFF);
    spp.writeRegister(0, 0x55);
    device.plugIn();
    // Register 0 reads neither the 0x42 from before the unplugging nor the 0x55 sent to the absent
    // device: plugging in starts it from zero.
    EXPECT_EQ(epp.readRegister(0), 0x00);
}

TEST(DevicePort, SitsOnLpt1Only) {
    SimulatedXChanger device;
    EXPECT_EQ(device.biosPortBase(1), 0x378);
    // A port base of zero means that the port does not exist.
    EXPECT_EQ(device.biosPortBase(2), 0);
    device.out(0x278, 0x12);
    EXPECT_EQ(device.in(0x278), 0xFF);
}

TEST(DeviceTime, EveryAccessCostsTheProfilesTimeAndEveryTickReadMovesTheClock) {
    for (const std::uint64_t accessUs : {1u, 3u, 5u}) {
        SimulatedXChanger device;
        device.setProfile(SimProfile::of(TimingProfile::Typical, accessUs));
        RawPort port(device, Transfer::Epp);
        port.writeRegister(0, 1);  // four accesses in EPP mode
        EXPECT_EQ(device.nowUs(), 4 * accessUs);
        EXPECT_EQ(device.accessCount(), 4u);

        // A tick read after an access costs a microsecond; one straight after another finds
        // the next millisecond, so a loop that only watches the tick ends at once.
        const std::uint32_t t0 = device.tickMs();
        EXPECT_EQ(device.nowUs(), 4 * accessUs + 1);
        // The clock stands just past zero, so t0 is 0. The next tick reads jump to 1000, 2000 and
        // 3000 us, giving differences of 1, 2 and 3: the loop body runs twice and the third read
        // ends it.
        int reads = 0;
        while (device.tickMs() - t0 < 3) ++reads;
        EXPECT_EQ(reads, 2);
        EXPECT_EQ(device.nowUs(), 3000u);
        port.control(0x00);
        device.tickMs();
        EXPECT_EQ(device.nowUs(), 3000 + accessUs + 1) << "an access ends the watching";
    }
}

TEST(DeviceHooks, IdleHookRunsOnModeZeroAndAccessTriggerFiresOnce) {
    SimulatedXChanger device;
    RawPort port(device, Transfer::Epp);
    int idles = 0;
    device.setIdleHook([&] { ++idles; });
    port.resetDevice();
    EXPECT_EQ(idles, 1);
    port.writeRegister(2, 0x81);
    EXPECT_EQ(idles, 1);

    int fired = 0;
    // The third access from here falls inside the first register write, which takes four. The
    // second write runs on past that point and must not fire the trigger again.
    const std::uint64_t at = device.accessCount() + 3;
    device.atAccess(at, [&] { ++fired; });
    port.writeRegister(0, 0);
    port.writeRegister(0, 0);
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace talvik::link::sim::test
