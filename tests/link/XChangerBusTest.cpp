/*
 * Compares the port writes behind XChangerBus operations with hand-composed sequences, in EPP and
 * SPP mode. A call on the bus goes through PortIo to the ScriptedPort, while the TraceRecorder
 * attached to PortIo notes the accesses as text lines. BusFixture runs its tests once per mode:
 * after an operation take() hands over and empties the trace, and the result must equal what
 * Cycles composes for that mode. The two read tests build the same chain themselves, feed the port
 * scripted bytes and also check where the reads fall between the writes.
 */
#include "link/XChangerBus.h"

#include "ScriptedPort.h"
#include "app/EventPump.h"

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::link;
using talvik::link::test::ScriptedPort;
using talvik::link::test::TraceRecorder;

namespace {

const char* modeName(TransferMode mode) {
    return mode == TransferMode::Epp ? "Epp" : "Spp";
}

}  // namespace

namespace talvik::link {

void PrintTo(TransferMode mode, std::ostream* os) {
    *os << modeName(mode);
}

}  // namespace talvik::link

namespace {

QString w(int offset, int value) {
    // The hex digits come out in lower case and are raised to match the trace: w(3, 0xA7) gives "W
    // 3 A7". Two is a minimum width, not a limit, so callers mask values down to a byte
    // themselves.
    return QStringLiteral("W %1 %2").arg(offset).arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// The register cycles exactly as the device's protocol tables give them, written out by hand so
// that the composite operations below can be checked against the tables, not against the code.
struct Cycles {
    TransferMode mode;
    QStringList address(int r) const {
        if (mode == TransferMode::Epp) return {w(2, 0x01), w(3, r)};
        return {w(2, 0x01), w(0, r), w(2, 0x09), w(2, 0x01)};
    }
    QStringList data(int v) const {
        if (mode == TransferMode::Epp) return {w(4, v)};
        return {w(0, v), w(2, 0x03), w(2, 0x01)};
    }
    QStringList reg(int r, int v) const {
        // EPP puts a control write between address and data. In SPP address() already ends with
        // 0x01 on the control register, so data() follows directly.
        if (mode == TransferMode::Epp) return address(r) + QStringList{w(2, 0x01), w(4, v)};
        return address(r) + data(v);
    }
    QStringList select(int r) const { return QStringList{w(2, 0x01)} + address(r); }
    QStringList setAddress(int a) const {
        return reg(0, a & 0xFF) + reg(1, (a >> 8) & 0xFF) + select(3) + QStringList{w(2, 0x00)};
    }
    QStringList strobe(int v) const {
        return reg(2, 0x82) + select(3) + QStringList{w(2, 0x01)} + data(v) + reg(2, 0x80) +
               select(3);
    }
    QStringList cartWrite(int a, int v) const {
        // The 0x7F drops bit 15 of the address, which setAddress() keeps: 0xA000 puts 0x20 into
        // register 1 here, but 0xA0 there.
        return reg(2, 0x80) + reg(0, a & 0xFF) + reg(1, (a >> 8) & 0x7F) + reg(3, v) +
               QStringList{w(2, 0x00)};
    }
    QStringList bankRegister(int bank) const {
        return setAddress(0x2000) + QStringList{w(2, 0x01)} + data(bank);
    }
};

struct BusFixture : ::testing::TestWithParam<TransferMode> {
    ScriptedPort port;
    NullEventPump pump;
    PortIo io{port, pump};
    XChangerBus bus{io};
    TraceRecorder trace;
    Cycles cycles{GetParam()};

    void SetUp() override {
        io.setBase(0x378);
        bus.setMode(GetParam());
        // The trace is attached last, so nothing that setting the base or the mode may write shows
        // up in the first expectation.
        io.setTrace(&trace);
    }
    QStringList take() {
        QStringList lines = trace.writes();
        trace.lines.clear();
        return lines;
    }
};

}  // namespace

TEST_P(BusFixture, RegisterCyclesFollowTheTables) {
    bus.addressCycle(3);
    EXPECT_EQ(take(), cycles.address(3));
    bus.writeData(0xA7);
    EXPECT_EQ(take(), cycles.data(0xA7));
    bus.writeRegister(2, 0x81);
    EXPECT_EQ(take(), cycles.reg(2, 0x81));
    bus.selectRegister(1);
    EXPECT_EQ(take(), cycles.select(1));
}

TEST_P(BusFixture, CartridgeBusOperationsFollowTheTables) {
    bus.setAddress(0x4123);
    EXPECT_EQ(take(), cycles.setAddress(0x4123));
    bus.cartWrite(0xA000, 0x0A);
    EXPECT_EQ(take(), cycles.cartWrite(0xA000, 0x0A)) << "bit 15 of the address never goes out";
    bus.flashStrobe(0x55);
    EXPECT_EQ(take(), cycles.strobe(0x55));
    bus.resetDevice();
    EXPECT_EQ(take(), QStringList{w(1, 0x01)} + cycles.reg(2, 0x00) + cycles.reg(2, 0x80));
    bus.releaseDevice();
    EXPECT_EQ(take(), cycles.reg(2, 0x00) + QStringList{w(2, 0x04)});
    // The bank number is split over two cartridge writes: 0x1A5 sends 0xA5 to 0x2000 and the
    // remaining bit 8 as 0x01 to 0x3000.
    bus.selectBank(0x1A5);
    EXPECT_EQ(take(), cycles.cartWrite(0x2000, 0xA5) + cycles.cartWrite(0x3000, 0x01));
    bus.writeAtAddress(0x33);
    EXPECT_EQ(take(), cycles.select(3) + QStringList{w(2, 0x01)} + cycles.data(0x33));
}

TEST_P(BusFixture, CommandWritersAddressTheirChips) {
    bus.flashCommandPlain(0x2AAA, 0x55);
    EXPECT_EQ(take(), cycles.setAddress(0x2AAA) + cycles.strobe(0x55));

    // 4 MBit: with bank 1 in the window 0x5555 is reached there, 0x2AAA in the fixed bank 0;
    // then bank 5 goes into the bank register (0x2055) and page 3 of its window is addressed.
    bus.startPageProgram4M(5, 3);
    EXPECT_EQ(take(), cycles.cartWrite(0x2000, 1) + cycles.reg(2, 0x82) + cycles.reg(1, 0x55) +
                          cycles.reg(0, 0x55) + cycles.reg(3, 0xAA) + cycles.reg(1, 0x2A) +
                          cycles.reg(0, 0xAA) + cycles.reg(3, 0x55) + cycles.reg(1, 0x55) +
                          cycles.reg(0, 0x55) + cycles.reg(3, 0xA0) + cycles.reg(2, 0x80) +
                          cycles.reg(1, 0x20) + cycles.reg(3, 5) + cycles.reg(1, 0x43) +
                          cycles.reg(0, 0x00) + cycles.reg(2, 0x83) + cycles.select(3));

    // 16 MBit in byte mode: word 0x5555 is byte 0xAAAA, bank 2, offset 0x2AAA.
    bus.flashCommand16M(0x5555, 0x90);
    // The switchable window starts at 0x4000, so offset 0x2AAA goes out as 0x6AAA: 0x6A in
    // register 1 and 0xAA in register 0.
    EXPECT_EQ(take(), cycles.reg(2, 0x80) + cycles.bankRegister(2) + cycles.reg(1, 0x6A) +
                          cycles.reg(0, 0xAA) + cycles.strobe(0x90));

    // 64 MBit: 0x5A3456 has high bits 1, bank 0x68, offset 0x3456.
    bus.flashCommand64M(0x5A3456, 0xE8);
    EXPECT_EQ(take(), cycles.reg(2, 0x80) + cycles.setAddress(0x3000) + QStringList{w(2, 0x01)} +
                          cycles.data(0x01) + cycles.bankRegister(0x68) + cycles.reg(1, 0x74) +
                          cycles.reg(0, 0x56) + cycles.strobe(0xE8));
    // Address 0 lies in bank 0 and goes out as 0x0000, without the 0x4000 of the window. Both bank
    // registers are still written, so the previous command's bank does not remain in them.
    bus.flashCommand64M(0, 0x98);
    EXPECT_EQ(take(), cycles.reg(2, 0x80) + cycles.setAddress(0x3000) + QStringList{w(2, 0x01)} +
                          cycles.data(0x00) + cycles.bankRegister(0) + cycles.reg(1, 0x00) +
                          cycles.reg(0, 0x00) + cycles.strobe(0x98));
}

INSTANTIATE_TEST_SUITE_P(BothModes, BusFixture,
                         ::testing::Values(TransferMode::Epp, TransferMode::Spp),
                         [](const auto& info) { return modeName(info.param); });

TEST(SppRead, AssemblesTwoNibblesFromStatusBits3To6) {
    ScriptedPort port;
    NullEventPump pump;
    PortIo io{port, pump};
    io.setBase(0x378);
    XChangerBus bus{io};
    bus.setMode(TransferMode::Spp);
    TraceRecorder trace;
    io.setTrace(&trace);

    struct Case {
        std::uint8_t first, second, expected;
    };
    // Bits 3 to 6 of the first status byte become the low nibble, those of the second the high
    // one: 0x50 >> 3 gives 0xA and 0x28 >> 3 gives 5, so 0x5A. The 0x80 pair shows that bit 7 is
    // ignored.
    for (const Case c : {Case{0x78, 0x00, 0x0F}, Case{0x00, 0x78, 0xF0}, Case{0x80, 0x80, 0x00},
                         Case{0xFF, 0xFF, 0xFF}, Case{0x50, 0x28, 0x5A}}) {
        port.reads = {c.first, c.second};
        EXPECT_EQ(bus.readData(), c.expected) << int(c.first) << "/" << int(c.second);
    }
    // The trace runs on over all five cases. One read takes six lines, so this keeps the first
    // case, whose status bytes are 0x78 and 0x00.
    trace.lines = trace.lines.mid(0, 6);
    EXPECT_EQ(trace.lines,
              (QStringList{"W 2 00", "W 2 02", "R 1 78", "W 2 06", "R 1 00", "W 2 00"}));
}

TEST(EppRead, IsOneReadOfTheDataRegister) {
    ScriptedPort port;
    NullEventPump pump;
    PortIo io{port, pump};
    io.setBase(0x278);
    // No mode is set, so the test also pins the bus to starting out in EPP: an SPP read would show
    // two status reads at offset 1.
    XChangerBus bus{io};
    TraceRecorder trace;
    io.setTrace(&trace);
    port.reads = {0xC2};
    EXPECT_EQ(bus.readAtAddress(), 0xC2);
    EXPECT_EQ(trace.lines, (QStringList{"W 2 01", "W 2 01", "W 3 03", "W 2 00", "R 4 C2"}));
}
