/*
 * Checks how the link tells flash chips apart by the codes they answer with. Each case queues the
 * bytes the port will return, runs the detection once and compares the type, the bank count and
 * the command bytes picked out of the trace. The probes run in a fixed order, first for the 4 MBit
 * chip, then the 16 MBit one, then the CFI query, and a match ends the search.
 */
#include "link/XChangerLink.h"

#include "ScriptedLink.h"

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::link;
using talvik::link::test::ScriptedLink;
using talvik::link::test::ScriptedPort;
using talvik::link::test::TraceRecorder;

namespace {

// The values sent with flashStrobe, picked out of an EPP trace: mode 0x82, select register 3,
// control 0x01, then the value on the EPP data register.
QStringList strobedValues(const QStringList& writes) {
    QStringList values;
    for (int i = 0; i + 6 < writes.size(); ++i) {
        if (writes[i] == "W 3 02" && writes[i + 1] == "W 2 01" && writes[i + 2] == "W 4 82")
            values << writes[i + 7].mid(4);
    }
    return values;
}

// The answer to the CFI query: 65 bytes with the letters Q, R, Y at offsets 16 to 18. Any other
// last letter spoils the signature, though all 65 bytes are still read.
std::deque<std::uint8_t> cfiQuery(char lastLetter) {
    std::deque<std::uint8_t> bytes(65, 0x00);
    bytes[0] = 0x89;
    bytes[1] = 0x15;
    bytes[16] = 'Q';
    bytes[17] = 'R';
    bytes[18] = static_cast<std::uint8_t>(lastLetter);
    return bytes;
}

const QStringList k4MEntry{"AA", "55", "80", "AA", "55", "60"};
// Sent only after both 4 MBit codes fit. The F0 that ends k16MQuery goes out whether the codes fit
// or not.
const QStringList k4MExit{"AA", "55", "F0"};
const QStringList k16MQuery{"AA", "55", "90", "AA", "55", "F0"};

}  // namespace

TEST(DetectFlashType, EachChipByItsIdentificationCodes) {
    struct Case {
        const char* what;
        // A second code is read only if the first one fits. So 0xDA, 0x47, 0x00 serves two reads
        // of the first probe and one of the second.
        std::deque<std::uint8_t> reads;
        FlashType type;
        // Banks of 16 KB: 4 MBit are 512 KB, so 32 banks.
        std::uint16_t banks;
        QStringList strobes;
    };
    auto with = [](std::deque<std::uint8_t> head, const std::deque<std::uint8_t>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::vector<Case> cases{
        {"W29C040", {0xDA, 0x46}, FlashType::Mbit4, 32, k4MEntry + k4MExit},
        {"0xDA then a wrong second code", with({0xDA, 0x47, 0x00}, cfiQuery('X')), FlashType::None,
         0, k4MEntry + k16MQuery + QStringList{"98"}},
        {"MX29F1610", {0x00, 0xC2, 0xF1}, FlashType::Mbit16, 128, k4MEntry + k16MQuery},
        {"MX29F1610 with a wrong device code", with({0x00, 0xC2, 0xF2}, cfiQuery('X')),
         FlashType::None, 0, k4MEntry + k16MQuery + QStringList{"98"}},
        {"28F640J5", with({0x00, 0x00}, cfiQuery('Y')), FlashType::Mbit64, 512,
         k4MEntry + k16MQuery + QStringList{"98", "FF"}},
        {"CFI without the Y", with({0x00, 0x00}, cfiQuery('X')), FlashType::None, 0,
         k4MEntry + k16MQuery + QStringList{"98"}},
    };
    for (const Case& c : cases) {
        ScriptedLink bench;
        ScriptedPort& port = bench.port;
        XChangerLink& link = bench.link;
        TraceRecorder trace;
        bench.io.setTrace(&trace);
        port.reads = c.reads;
        port.idle = 0x00;
        EXPECT_EQ(link.detectFlashType(), c.type) << c.what;
        EXPECT_EQ(link.flashType(), c.type) << c.what;
        EXPECT_EQ(link.bankCount(), c.banks) << c.what;
        EXPECT_EQ(strobedValues(trace.writes()), c.strobes) << c.what;
        EXPECT_TRUE(port.reads.empty()) << c.what << ": every scripted code was read";
        EXPECT_TRUE(trace.lines.contains("WAIT 10 pump")) << c.what;
    }
}
