/*
 * Drives a simulated cartridge straight through its bus and checks bank switching, SRAM enabling,
 * the configuration registers and the contents of generated ROMs. Banked ROM images carry their
 * own bank numbers, so a test writes mapper registers and then reads two bytes to learn which bank
 * a window shows. The last suite reaches the same SRAM through the device's port registers
 * instead, once per transfer mode, and compares the bytes read back with the cartridge's own
 * storage.
 */
#include "RawPort.h"

#include "link/sim/CartridgeImages.h"
#include "link/sim/SimCartridge.h"

#include <gtest/gtest.h>

#include <cstring>

namespace talvik::link::sim {
namespace {

// Every 16 KB bank starts with its own number, so a read tells which bank the window shows.
std::vector<std::uint8_t> bankNumbered(std::size_t size) {
    std::vector<std::uint8_t> rom(size, 0xFF);
    for (std::size_t bank = 0; bank * 0x4000 < size; ++bank) {
        // The number is stored low byte first, so bank 0x123 begins with 0x23, 0x01. A single byte
        // would not do for the largest card, where bank 256 would look like bank 0.
        rom[bank * 0x4000] = static_cast<std::uint8_t>(bank);
        rom[bank * 0x4000 + 1] = static_cast<std::uint8_t>(bank >> 8);
    }
    return rom;
}

// Reads the two marker bytes at the start of `window` and joins them, low byte first. It works
// only on images from bankNumbered, and only while no chip command has replaced the array contents
// on the bus.
std::uint32_t windowBank(SimCartridge& cart, std::uint16_t window = 0x4000) {
    return cart.busRead(window, 0) | cart.busRead(window + 1, 0) << 8;
}

struct BankCase {
    const char* name;
    CartKind kind;
    std::uint8_t low;
    std::uint8_t high;
    std::uint32_t expected;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const BankCase& c, std::ostream* os) {
    *os << c.name;
}

class BankRegister : public ::testing::TestWithParam<BankCase> {};

TEST_P(BankRegister, SelectsTheBankInTheUpperWindow) {
    const BankCase c = GetParam();
    SimCartridge cart(c.kind, bankNumbered(fixedRomSize(c.kind)), {});
    cart.busWrite(0x3000, c.high);
    cart.busWrite(0x2000, c.low);
    EXPECT_EQ(windowBank(cart), c.expected);
    // The lower window must stay on bank 0 whatever the two bank registers hold.
    EXPECT_EQ(windowBank(cart, 0x0000), 0u);
}

// The expected bank is low + high * 256, cut to the card's size. Bank 33 on the 4 MBit card, which
// has 32 banks, wraps to 33 - 32 = 1, and 0x23 with high bit 1 gives 0x123 on the 64 MBit card.
// Zero becomes bank 1 only when the whole number is zero, so low 0 with high 1 stays 256.
INSTANTIATE_TEST_SUITE_P(
    Cards, BankRegister,
    ::testing::Values(BankCase{"Card4MBank31", CartKind::Flash4M, 31, 0, 31},
                      BankCase{"Card4MIgnoresHighRegister", CartKind::Flash4M, 5, 1, 5},
                      BankCase{"Card4MWrapsAtItsSize", CartKind::Flash4M, 33, 0, 1},
                      BankCase{"Card16MBank127", CartKind::Flash16M, 127, 0, 127},
                      BankCase{"Card16MIgnoresHighRegister", CartKind::Flash16M, 9, 1, 9},
                      BankCase{"Card64MHighBits", CartKind::Flash64M, 0x23, 1, 0x123},
                      BankCase{"Card64MBank511", CartKind::Flash64M, 0xFF, 1, 511},
                      BankCase{"ZeroSelectsBankOne", CartKind::Flash64M, 0, 0, 1},
                      BankCase{"ZeroLowWithHighBitsIsNotRemapped", CartKind::Flash64M, 0, 1, 256}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoctorGbSram, SixteenBanksOfEightKilobytesBehindRamEnable) {
    SimCartridge cart(CartKind::Flash16M, {}, {});
    // An assertion rather than an expectation, because the loops below index the SRAM up to its
    // last byte.
    ASSERT_EQ(cart.sram().size(), 16u * 8192);
    cart.busWrite(0xA000, 0x11);
    EXPECT_EQ(cart.busRead(0xA000, 0), 0xFF) << "disabled SRAM must not answer";
    // A write dropped by the disabled SRAM must not mark it as changed either.
    EXPECT_FALSE(cart.sramDirty());

    cart.busWrite(0x0000, 0x0A);
    // All banks are filled before any is checked. If two bank numbers shared storage, the later
    // write would overwrite the earlier value and the second loop would see it. First and last
    // byte are both marked, so a bank of the wrong size shows up too.
    for (std::uint8_t bank = 0; bank < 16; ++bank) {
        cart.busWrite(0x4000, bank);
        cart.busWrite(0xA000, static_cast<std::uint8_t>(0x40 + bank));
        cart.busWrite(0xBFFF, static_cast<std::uint8_t>(0x80 + bank));
    }
    for (std::uint8_t bank = 0; bank < 16; ++bank) {
        cart.busWrite(0x4000, bank);
        EXPECT_EQ(cart.busRead(0xA000, 0), 0x40 + bank);
        // Looks at the storage directly: bank 2 must end at offset 2 * 8192 + 8191 = 24575.
        EXPECT_EQ(cart.sram()[bank * 8192u + 8191], 0x80 + bank);
    }
    EXPECT_TRUE(cart.sramDirty());
    cart.busWrite(0x0000, 0x00);
    EXPECT_EQ(cart.busRead(0xA000, 0), 0xFF);
}

TEST(DoctorGbConfig, RegistersHideSramUntilConfigurationEnds) {
    SimCartridge cart(CartKind::Flash64M, {}, {});
    cart.busWrite(0x0000, 0x0A);
    cart.busWrite(0xA000, 0x5A);
    cart.busWrite(0x0000, 0xC0);
    // In configuration the two addresses are registers, not SRAM.
    cart.busWrite(0xA000, 0xA0);
    cart.busWrite(0xA100, 0xC0);
    // The byte written before configuration survives, and offset 0x100 still holds the 0xFF it had
    // from the start, so neither register write leaked into SRAM.
    EXPECT_EQ(cart.sram()[0], 0x5A);
    EXPECT_EQ(cart.sram()[0x100], 0xFF);
    EXPECT_EQ(cart.busRead(0xA000, 0), 0xFF);
    cart.busWrite(0x0000, 0x0A);
    EXPECT_EQ(cart.busRead(0xA000, 0), 0x5A);
}

TEST(DoctorGbConfig, MenuStartSequenceMapsTheGameAndItsSram) {
    std::vector<std::uint8_t> rom = bankNumbered(8 * 1024 * 1024);
    SimCartridge cart(CartKind::Flash64M, rom, {});
    // Marks the first byte of SRAM bank 5 in the storage itself, which needs no enabled SRAM and
    // no bank selection.
    cart.sramBytes()[5 * 8192] = 0x77;
    // Each configuration value takes two writes in this order: the register number to 0xA000, then
    // its data to 0xA100.
    auto index = [&](std::uint8_t reg, std::uint8_t value) {
        cart.busWrite(0xA000, reg);
        cart.busWrite(0xA100, value);
    };
    // A 128 KB game (mask 3) at 32 KB unit 8 with one SRAM bank, bank 5.
    cart.busWrite(0x0000, 0x0A);
    cart.busWrite(0x0000, 0xC0);
    index(0xA1, 0x03);
    index(0xA2, 0x05);
    index(0xA3, 0x08);
    index(0xA0, 0xC0);
    cart.busWrite(0x4000, 0);
    index(0xA0, 0x80);
    cart.busWrite(0x0000, 0x0A);

    // Unit 8 of 32 KB starts at 256 KB, which is 16 KB bank 16. Mask 3 leaves the game 8 banks, so
    // bank 3 shows 16 + 3 = 19 and bank 9 becomes 9 & 7 = 1, shown as 17.
    EXPECT_EQ(windowBank(cart, 0x0000), 16u);
    cart.busWrite(0x2000, 3);
    EXPECT_EQ(windowBank(cart), 19u);
    cart.busWrite(0x2000, 9);  // beyond the game: masked back into it
    EXPECT_EQ(windowBank(cart), 17u);
    // The game owns one SRAM bank, so its request for bank 2 must still land on bank 5 and find
    // the marker.
    cart.busWrite(0x4000, 2);
    EXPECT_EQ(cart.busRead(0xA000, 0), 0x77);
}

TEST(PlainCartridge, IsReadOnlyAndSizesItsSramFromTheHeader) {
    std::vector<std::uint8_t> rom = bankNumbered(256 * 1024);
    // Header byte 0x147 names the controller, here MBC5 with RAM and battery, and 0x149 the RAM
    // size, where code 3 means 32 KB.
    rom[0x147] = 0x1B;
    rom[0x149] = 0x03;
    SimCartridge cart(CartKind::PlainRom, rom, {});
    EXPECT_EQ(cart.sram().size(), 32768u);
    cart.flashWrite(0x0000, 0x00, 0);
    // This address holds 1, the low byte of bank number 1, so a write that got through would
    // change the image compared below.
    cart.flashWrite(0x4000, 0x00, 0);
    EXPECT_EQ(cart.rom(), rom);
    EXPECT_FALSE(cart.romDirty());
    cart.busWrite(0x2000, 7);
    EXPECT_EQ(windowBank(cart), 7u);
}

TEST(PlainCartridge, RomOnlyTypeHasNoBankRegister) {
    std::vector<std::uint8_t> rom = bankNumbered(32 * 1024);
    rom[0x147] = 0x00;
    SimCartridge cart(CartKind::PlainRom, rom, {});
    // The image has just banks 0 and 1, and the upper window must keep showing bank 1 after the
    // write.
    cart.busWrite(0x2000, 0);
    EXPECT_EQ(windowBank(cart), 1u);
    EXPECT_TRUE(cart.sram().empty());
}

TEST(CameraCartridge, CarriesTheCameraHeaderAndFullSram) {
    SimCartridge cart(CartKind::Camera, {}, {});
    ASSERT_EQ(cart.rom().size(), 1024u * 1024);
    EXPECT_TRUE(headerLogoMatches(cart.rom()));
    EXPECT_EQ(std::memcmp(cart.rom().data() + 0x134, "GAMEBOYCAMERA", 13), 0);
    EXPECT_EQ(cart.rom()[0x147], 0xFC);
    std::uint8_t sum = 0;
    // The header checksum runs over 0x134 to 0x14C, subtracting each byte and one more, modulo 256
    // through the 8-bit type.
    for (std::size_t a = 0x134; a <= 0x14C; ++a) sum = sum - cart.rom()[a] - 1;
    EXPECT_EQ(cart.rom()[0x14D], sum);
    EXPECT_EQ(cart.sram().size(), 128u * 1024);
}

TEST(EmptySlot, ReadsFloatingBusAndTakesNoWrites) {
    SimCartridge cart(CartKind::None, {}, {});
    // Sends the SRAM enable first, so the 0xFF from 0xA000 cannot be put down to SRAM that was
    // merely disabled.
    cart.busWrite(0x0000, 0x0A);
    EXPECT_EQ(cart.busRead(0x0104, 0), 0xFF);
    EXPECT_EQ(cart.busRead(0xA000, 0), 0xFF);
}

// The SRAM access of the link, register by register, in both transfer modes.
class SramThroughDevice : public ::testing::TestWithParam<test::Transfer> {};

TEST_P(SramThroughDevice, EnableSelectWriteAndReadBack) {
    SimulatedXChanger device;
    device.insertCartridge(std::make_unique<SimCartridge>(
        CartKind::Flash4M, std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{}));
    test::RawPort port(device, GetParam());
    auto enableSram = [&] {
        port.resetDevice();
        port.setAddress(0x0000);
        port.control(0x01);
        // Enables SRAM, opens the configuration, writes 0xC0 to its control register 0xA0, then
        // leaves with SRAM enabled. Each pair needs its address set before register 3 is selected
        // for the data.
        for (auto [a, v] : {std::pair<std::uint16_t, std::uint8_t>{0x0000, 0x0A},
                            {0x0000, 0xC0},
                            {0xA000, 0xA0},
                            {0xA100, 0xC0},
                            {0x0000, 0x0A}}) {
            port.setAddress(a);
            port.selectRegister(3);
            port.control(0x01);
            port.writeData(v);
        }
    };
    std::vector<std::uint8_t> page(256);
    for (std::uint8_t bank : {std::uint8_t{0}, std::uint8_t{9}, std::uint8_t{15}}) {
        enableSram();
        port.busWrite(0x4000, bank);
        // Each bank gets its own sequence, wrapping at 256: for bank 9 the last byte is 9 + 255 =
        // 264, stored as 8.
        for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(bank + i);
        // Starts at 0xBF00, so the 256 bytes fill the window exactly to its end at 0xBFFF.
        port.burstWrite(0xA000 + 0x1F00, page.data(), page.size(), 0x81);
    }
    for (std::uint8_t bank : {std::uint8_t{0}, std::uint8_t{9}, std::uint8_t{15}}) {
        enableSram();
        port.busWrite(0x4000, bank);
        const std::vector<std::uint8_t> back = port.burstRead(0xA000 + 0x1F00, 256);
        EXPECT_EQ(back[0], bank);
        EXPECT_EQ(back[255], static_cast<std::uint8_t>(bank + 255));
        // Checks the storage behind the window as well. A bank selection that had no effect would
        // make all three pages land on one offset.
        EXPECT_EQ(device.cartridge().sram()[bank * 8192u + 0x1F00], bank);
    }
}

INSTANTIATE_TEST_SUITE_P(BothTransfers, SramThroughDevice,
                         ::testing::Values(test::Transfer::Epp, test::Transfer::Spp),
                         [](const auto& info) { return test::transferName(info.param); });

}  // namespace
}  // namespace talvik::link::sim
