/*
 * Checks the register layout, byte accesses, waits and trace output of PortIo, and the file that
 * stores such a trace. PortIo runs on a scripted port whose clock moves in set steps, so waits
 * take no real time and can be checked to the tick. A recorder collects the trace lines for exact
 * comparison.
 */
#include "link/PortIo.h"

#include "ScriptedPort.h"
#include "app/EventPump.h"
#include "link/PortTraceFile.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "support/TestSupport.h"

using namespace talvik;
using namespace talvik::link;
using talvik::link::test::ScriptedPort;
using talvik::link::test::TraceRecorder;

namespace {

// Serving events is what tells a pumping wait from a busy one, so counting the calls is enough.
class CountingPump final : public EventPump {
public:
    void pumpEvents() override { ++count; }
    int count = 0;
};

// io is built from port and pump, so both must stay declared above it: members are initialized in
// the order of declaration.
struct PortIoTest : ::testing::Test {
    ScriptedPort port;
    CountingPump pump;
    PortIo io{port, pump};
    TraceRecorder trace;
    void SetUp() override { io.setTrace(&trace); }
};

}  // namespace

TEST_F(PortIoTest, BaseGivesTheFiveRegisters) {
    struct Case {
        std::uint16_t base, data, status, control, eppAddress, eppData;
    };
    for (const Case c : {Case{0x378, 0x378, 0x379, 0x37A, 0x37B, 0x37C},
                         Case{0x3BC, 0x3BC, 0x3BD, 0x3BE, 0x3BF, 0x3C0},
                         Case{0x278, 0x278, 0x279, 0x27A, 0x27B, 0x27C}}) {
        io.setBase(c.base);
        EXPECT_EQ(io.dataPort(), c.data);
        EXPECT_EQ(io.statusPort(), c.status);
        EXPECT_EQ(io.controlPort(), c.control);
        EXPECT_EQ(io.eppAddressPort(), c.eppAddress);
        EXPECT_EQ(io.eppDataPort(), c.eppData);
    }
}

TEST_F(PortIoTest, WritesOnlyTheLowByteAndTracesOffsets) {
    io.setBase(0x378);
    // Only the low byte of 0x1FF goes out, hence FF in the trace; the address is traced as its
    // offset 0 from the base.
    io.writePort(0x378, 0x1FF);
    io.setControl(0x09);
    io.controlRead();
    io.controlWrite();
    io.controlRelease();
    port.reads = {0x5A};
    EXPECT_EQ(io.readPort(io.eppDataPort()), 0x5A);
    EXPECT_EQ(trace.lines,
              (QStringList{"W 0 FF", "W 2 09", "W 2 00", "W 2 01", "W 2 04", "R 4 5A"}));
}

TEST_F(PortIoTest, WaitsRunOnTheBackendClock) {
    port.tickStep = 1;
    io.waitBusy(0);
    EXPECT_EQ(port.now, 0u) << "a zero busy wait must not even look at the clock";

    io.waitPumping(0);
    EXPECT_EQ(pump.count, 1) << "a zero pumping wait still serves events once";

    const std::uint32_t before = port.now;
    io.waitBusy(10);
    // The clock moves in steps, so a wait may overshoot but must not end early.
    EXPECT_GE(port.now - before, 10u);
    EXPECT_EQ(pump.count, 1) << "a busy wait serves no events";

    io.waitPumping(5);
    EXPECT_GE(pump.count, 5);
    EXPECT_EQ(trace.lines,
              (QStringList{"WAIT 0 busy", "WAIT 0 pump", "WAIT 10 busy", "WAIT 5 pump"}));
}

TEST_F(PortIoTest, WaitSurvivesTheTickWrapping) {
    port.now = 0xFFFFFFF0u;
    port.tickStep = 1;
    io.waitBusy(40);
    // The tick passes zero after 16 steps. An end tick computed in advance would be a small number
    // and already seem reached; the unsigned difference from the start stays right. The clock is
    // looked at 41 times, once for the start and 40 times until the difference is 40.
    EXPECT_EQ(port.now, 0xFFFFFFF0u + 41u) << "waited across the wrap for the full time";
}

TEST_F(PortIoTest, BiosTableComesFromTheBackend) {
    port.lpt1 = 0x378;
    EXPECT_EQ(io.biosPortBase(1), 0x378);
    EXPECT_EQ(io.biosPortBase(2), 0);
}

TEST(PortTraceFile, WritesLinesAndAppearsOnlyWhenFinished) {
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    PortTraceFile file(path);
    QString error;
    ASSERT_TRUE(file.open(&error)) << error.toStdString();
    // True as first argument means a write; the register is given by its offset.
    file.access(true, 2, 0x01);
    file.access(false, 4, 0x5A);
    file.wait(10, true);
    file.wait(4, false);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(file.finish(&error)) << error.toStdString();
    EXPECT_EQ(talvik::test::readFile(path),
              QByteArray("W 2 01\nR 4 5A\nWAIT 10 pump\nWAIT 4 busy\n"));
}
