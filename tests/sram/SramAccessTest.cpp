/*
 * Exercises reads and writes of single 8 KB SRAM banks over a simulated link, where the link's
 * buffer carries the data: a write sends what the test has put there, and a read leaves the bank
 * there to be compared. The simulated cartridge's own SRAM can be inspected directly as a second
 * witness. A pattern that differs from bank to bank shows when the wrong bank was reached.
 */
#include "SramBench.h"
#include "sram/SramAccess.h"

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::sram;
using namespace talvik::sram::test;
using link::sim::CartKind;

namespace {

const std::vector<std::uint8_t>& sramOf(SramBench& bench) {
    return bench.cart().sram();
}

// Returns a copy, so a later transfer through the same buffer does not alter it.
QByteArray bufferBank(SramBench& bench) {
    return QByteArray(reinterpret_cast<const char*>(bench.link.buffer().bytes.data()),
                      kSramBankBytes);
}

}  // namespace

TEST(SramBankLimit, ServedBanksByCartridge) {
    struct Case {
        CartKind kind;
        int lastServed;
    };
    for (const Case& c : {Case{CartKind::Flash4M, 3}, Case{CartKind::Flash16M, 15},
                          Case{CartKind::Flash64M, 15}, Case{CartKind::Camera, 15}}) {
        SramBench bench;
        bench.insert(c.kind, {}, sramPattern(16 * kSramBankBytes));
        SramAccess access(bench.link);
        // Bank 16 lies one past the 16 banks of the pattern and is probed just for its refusal; no
        // cartridge in the list serves it.
        for (int bank = 0; bank <= 16; ++bank) {
            const std::uint64_t before = bench.device.accessCount();
            const SramResult result = access.readSramBank(bank);
            const bool served = bank <= c.lastServed;
            EXPECT_EQ(result, served ? SramResult::Ok : SramResult::Refused)
                << link::sim::kindName(c.kind).toStdString() << " bank " << bank;
            if (served) {
                EXPECT_EQ(
                    bufferBank(bench),
                    sramPattern(16 * kSramBankBytes).mid(bank * kSramBankBytes, kSramBankBytes))
                    << link::sim::kindName(c.kind).toStdString() << " bank " << bank;
            } else {
                EXPECT_EQ(bench.device.accessCount(), before) << "nothing sent for a refusal";
                EXPECT_EQ(access.writeSramBank(bank), SramResult::Refused);
            }
        }
    }
}

TEST(SramBankAccess, WritesOneBankInBothTransferModes) {
    for (const bool epp : {true, false}) {
        SramBench bench;
        // Has to come before insert(), whose scan tick runs before the mode is checked below.
        bench.device.setEppCapable(epp);
        bench.insert(CartKind::Flash16M, {});
        ASSERT_EQ(bench.link.mode(), epp ? link::TransferMode::Epp : link::TransferMode::Spp);
        const QByteArray before(reinterpret_cast<const char*>(sramOf(bench).data()),
                                16 * kSramBankBytes);
        // These are bank 7's pattern bytes, the first being 7 * 17 + 3 = 122, and they go to bank
        // 9.
        const QByteArray data = sramPattern(kSramBankBytes * 8).right(kSramBankBytes);
        std::copy(data.begin(), data.end(), bench.link.buffer().bytes.begin());

        SramAccess access(bench.link);
        ASSERT_EQ(access.writeSramBank(9), SramResult::Ok);
        QByteArray expected = before;
        expected.replace(9 * kSramBankBytes, kSramBankBytes, data);
        EXPECT_TRUE(bench.sram(0, 16 * kSramBankBytes) == expected)
            << "bank 9 alone changed, " << (epp ? "EPP" : "SPP");

        // Without this the bytes placed here for the write would let a read that fetches nothing
        // pass.
        bench.link.buffer().bytes.fill(0);
        ASSERT_EQ(access.readSramBank(9), SramResult::Ok);
        EXPECT_TRUE(bufferBank(bench) == data);
    }
}

TEST(SramBankAccess, GameLockedByTheMenuIsOpenedAgain) {
    // A menu that started a game leaves the mapper showing only that game's SRAM window;
    // enabling SRAM returns it to full access, so bank numbers mean cartridge banks again.
    SramBench bench;
    bench.insert(CartKind::Flash16M, {}, sramPattern(16 * kSramBankBytes));
    link::XChangerBus& bus = bench.link.bus();
    bus.resetDevice();
    const auto write = [&](std::uint16_t address, std::uint8_t value) {
        bus.setAddress(address);
        bus.writeAtAddress(value);
    };
    write(0x0000, 0xC0);
    write(0xA000, 0xA2);
    write(0xA100, 0x35);
    write(0xA000, 0xA0);
    write(0xA100, 0x80);
    write(0x0000, 0x0A);
    write(0x4000, 2);
    bus.setAddress(0xA000);
    // Bank 2 of a window that starts at bank 5 is cartridge bank 7, whose first byte is 122, while
    // cartridge bank 2 starts with 2 * 17 + 3 = 37. This proves the window is in force; otherwise
    // the read below would show nothing.
    ASSERT_EQ(bus.readAtAddress(),
              static_cast<std::uint8_t>(sramPattern(16 * kSramBankBytes)[7 * kSramBankBytes]))
        << "bank 2 of the game's window starting at bank 5";

    SramAccess access(bench.link);
    ASSERT_EQ(access.readSramBank(2), SramResult::Ok);
    EXPECT_TRUE(bufferBank(bench) ==
                sramPattern(16 * kSramBankBytes).mid(2 * kSramBankBytes, kSramBankBytes));
}
