/*
 * Drives the link's port search, on/off reporting and start-up port choice against a scripted
 * port, so no hardware is needed. A test queues the values the port will return or installs an
 * answer function, calls the link, then checks the base address, the log and the traced register
 * accesses. The fixture shares one link, port and log within a test, so state carries over from
 * step to step. Parsing of port numbers is tested without the fixture.
 */
#include "link/XChangerLink.h"

#include "ScriptedLink.h"

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::link;
using talvik::link::test::ScriptedLink;
using talvik::link::test::TraceRecorder;

namespace {

// Status-register values that carry `value` as the two nibbles of an SPP read.
std::deque<std::uint8_t> sppNibbles(std::uint8_t value) {
    // The low nibble goes first, each shifted to bits 3 to 6 with bit 7 set: 0x5A becomes 0xD0,
    // then 0xA8.
    return {static_cast<std::uint8_t>(0x80 | ((value & 0x0F) << 3)),
            static_cast<std::uint8_t>(0x80 | ((value >> 4) << 3))};
}

struct LinkProbe : ::testing::Test, ScriptedLink {
    TraceRecorder trace;

    void SetUp() override { io.setTrace(&trace); }
};

}  // namespace

TEST_F(LinkProbe, ProbeFindsTheRegistersReadingBack) {
    port.reads = {XChangerLink::kProbeValueA, XChangerLink::kProbeValueB};
    EXPECT_TRUE(link.probe(0x378, TransferMode::Epp));
    EXPECT_EQ(io.base(), 0x378);
    // A trace line holds the direction, the register's offset from the base and, for writes, the
    // value in hex.
    const QStringList writes = trace.writes();
    ASSERT_GE(writes.size(), 2);
    EXPECT_EQ(writes.last(), "W 2 04") << "a found device is released";
    EXPECT_EQ(writes.first(), "W 1 01") << "the probe starts with the reset pair";
    EXPECT_TRUE(port.reads.empty());
}

TEST_F(LinkProbe, ProbeFailsOnEitherValue) {
    struct Case {
        std::deque<std::uint8_t> reads;
        // The first wrong value ends the probe, so swapped values cost one read, while a wrong
        // second value costs two.
        int readsTaken;
    };
    for (const Case& c :
         {Case{{0x00, XChangerLink::kProbeValueB}, 1}, Case{{XChangerLink::kProbeValueA, 0x00}, 2},
          Case{{XChangerLink::kProbeValueB, XChangerLink::kProbeValueA}, 1}}) {
        // The link is reused, so writes left from the previous case must not satisfy the check on
        // the last write.
        trace.lines.clear();
        port.reads = c.reads;
        EXPECT_FALSE(link.probe(0x278, TransferMode::Epp));
        EXPECT_EQ(2 - int(port.reads.size()), c.readsTaken);
        EXPECT_NE(trace.writes().last(), "W 2 04") << "a failed probe does not release";
        EXPECT_EQ(io.base(), 0x278) << "the tried base stays";
    }
}

TEST_F(LinkProbe, AutoProbeTriesEppBeforeSppAndSkipsMissingPorts) {
    port.lpt1 = 0x378;
    port.lpt2 = 0;
    std::deque<std::uint8_t> status = sppNibbles(XChangerLink::kProbeValueA);
    for (auto v : sppNibbles(XChangerLink::kProbeValueB)) status.push_back(v);
    port.answer = [&](std::uint16_t address) -> std::uint8_t {
        // Only the status register at 0x378 + 1 is scripted. A status read during the EPP attempt
        // would use up a nibble that the SPP attempt needs.
        if (address != 0x379 || status.empty()) return 0xFF;  // nothing answers in EPP
        const std::uint8_t v = status.front();
        status.pop_front();
        return v;
    };
    EXPECT_TRUE(link.autoProbe());
    EXPECT_EQ(link.mode(), TransferMode::Spp);
    EXPECT_EQ(io.base(), 0x378);
    EXPECT_EQ(link.lptBase1(), 0x378);
    EXPECT_EQ(trace.lines.filter("R 4").size(), 1) << "one EPP probe first";

    port.lpt1 = 0;
    // Reset to the top of the 16-bit range, so that an access near address 0 would show as a lower
    // value.
    port.lowest = 0xFFFF;
    EXPECT_FALSE(link.autoProbe());
    EXPECT_EQ(port.lowest, 0xFFFF) << "no port in the BIOS table means no probe at 0..4";
}

TEST_F(LinkProbe, EnableAndDisableLogOnlyChanges) {
    io.setBase(0x378);
    link.enableLink();
    link.enableLink();
    EXPECT_TRUE(link.enabled());
    EXPECT_TRUE(link.panel().linkLit);
    EXPECT_EQ(link.panel().portLabel, "$0378/EPP");
    link.disableLink();
    link.disableLink();
    EXPECT_FALSE(link.enabled());
    EXPECT_FALSE(link.panel().linkLit);
    EXPECT_EQ(link.panel().portLabel, "$0378/EPP") << "the label keeps its text";
    link.enableLink();
    EXPECT_EQ(messagesLogged(),
              (QStringList{"X-Changer enabled.", "X-Changer disabled.", "X-Changer enabled."}));
}

TEST_F(LinkProbe, FirstStateReachedIsLoggedEvenWhenDisabled) {
    // The first state counts as a change, so remembering only on or off is not enough to decide
    // what to log.
    link.disableLink();
    EXPECT_EQ(messagesLogged(), QStringList{"X-Changer disabled."});
}

TEST_F(LinkProbe, StartupPortChoice) {
    EXPECT_TRUE(link.choosePortAtStartup(ScanMethod::UserPort, "$3bc", 0));
    EXPECT_EQ(io.base(), 0x3BC);
    EXPECT_EQ(io.statusPort(), 0x3BD);
    EXPECT_EQ(io.controlPort(), 0x3BE);
    EXPECT_TRUE(link.choosePortAtStartup(ScanMethod::Port278, "$3bc", 0));
    EXPECT_EQ(io.base(), 0x278);

    EXPECT_FALSE(link.choosePortAtStartup(ScanMethod::UserPort, "LPT9", 0));
    EXPECT_EQ(io.base(), 0x278) << "a bad user port changes nothing";
    // One line in total also shows that the two successful choices above logged nothing.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(messagesLogged().first().startsWith("WARNING: "));

    port.reads = {XChangerLink::kProbeValueA, XChangerLink::kProbeValueB};
    EXPECT_TRUE(link.choosePortAtStartup(ScanMethod::Auto, "", 0x3BC));
    EXPECT_TRUE(link.found());
    EXPECT_TRUE(link.enabled());
    EXPECT_EQ(messagesLogged().last(), "X-Changer enabled.") << "no 'detected at' line at start-up";
}

TEST(PortNumber, ParsesTheUsualForms) {
    EXPECT_EQ(parsePortNumber("$3bc"), 0x3BC);
    EXPECT_EQ(parsePortNumber("0x378"), 0x378);
    // Without a prefix the digits are decimal, and 888 equals 0x378.
    EXPECT_EQ(parsePortNumber("888"), 888);
    EXPECT_EQ(parsePortNumber(" $278 "), 0x278);
    EXPECT_EQ(parsePortNumber("$"), std::nullopt);
    // 0x10000 is one more than 16 bits can hold, so it is refused rather than wrapped to 0.
    EXPECT_EQ(parsePortNumber("$10000"), std::nullopt);
    EXPECT_EQ(parsePortNumber("lpt1"), std::nullopt);
}
