#include "ScriptedPort.h"
#include "SimLink.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using namespace talvik;
using namespace talvik::link;
using sim::CartKind;
using talvik::link::test::SimLink;

namespace {

struct FlashFaults : ::testing::Test {
    SimLink sim;
    void insert(CartKind kind) {
        sim.insert(kind);
        sim.link.scanTick();
        ASSERT_NE(sim.link.flashType(), 0);
    }
    sim::ChipFaults& faults() { return sim.device.cartridge().faults(); }
    BankResult write(std::uint16_t bank) {
        for (int i = 0; i < 16384; ++i) sim.link.buffer().bytes[i] = std::uint8_t(i * 5 + bank);
        return sim.job.writer().writeFlashBank(bank);
    }
    // Virtual milliseconds a call took on the simulated device.
    template <typename Call>
    double virtualMs(Call&& call) {
        const std::uint64_t start = sim.device.nowUs();
        call();
        return double(sim.device.nowUs() - start) / 1000.0;
    }
};

}  // namespace

TEST_F(FlashFaults, RefusedBanksCauseNoPortTraffic) {
    insert(CartKind::Flash4M);
    const std::uint64_t accesses = sim.device.accessCount();
    EXPECT_EQ(write(32), BankResult::BankOutOfRange);
    EXPECT_EQ(sim.device.accessCount(), accesses);

    SimLink empty;
    empty.link.scanTick();
    const std::uint64_t before = empty.device.accessCount();
    EXPECT_EQ(empty.job.writer().writeFlashBank(0), BankResult::NoFlashChip);
    EXPECT_EQ(empty.device.accessCount(), before);
}

TEST_F(FlashFaults, LastBankOfEachChipIsAccepted) {
    for (const auto& [kind, last] :
         {std::pair{CartKind::Flash16M, 127}, {CartKind::Flash64M, 511}}) {
        SimLink fresh;
        fresh.insert(kind);
        fresh.link.scanTick();
        EXPECT_EQ(fresh.job.writer().writeFlashBank(std::uint16_t(last + 1)),
                  BankResult::BankOutOfRange);
    }
}

TEST_F(FlashFaults, FourMbitPageThatNeverVerifies) {
    insert(CartKind::Flash4M);
    faults().badProgramUnits = -1;
    const double ms = virtualMs([&] { EXPECT_EQ(write(0), BankResult::BankDiffers); });
    // Sixteen attempts at the first page, each a 5 ms page write; then the loop gives up.
    EXPECT_GT(ms, 16 * 5.0);
    EXPECT_LT(ms, 17 * 5.0 + 60.0);
}

TEST_F(FlashFaults, FourMbitToggleBitThatNeverSettles) {
    insert(CartKind::Flash4M);
    faults().toggleNeverSettles = true;
    sim.job.writer().setToggleReadLimit(2000);
    EXPECT_EQ(write(0), BankResult::BankDiffers);
}

TEST_F(FlashFaults, FourMbitToggleWaitIsBoundedInTimeAndKeepsEventsRunning) {
    insert(CartKind::Flash4M);
    faults().toggleNeverSettles = true;
    // The full read count: without a time bound this runs for minutes of device time.
    std::vector<std::uint64_t> pumpedAtUs;
    sim.pump.onPump = [&] { pumpedAtUs.push_back(sim.device.nowUs()); };
    const double ms = virtualMs([&] { EXPECT_EQ(write(0), BankResult::BankDiffers); });
    // The page never verifies either; still one wait ends the bank, for writing the page again
    // would only wait as long once more.
    EXPECT_GT(ms, double(kToggleWaitMs));
    EXPECT_LT(ms, kToggleWaitMs + 150.0);
    std::uint64_t longestGapUs = 0;
    for (std::size_t i = 1; i < pumpedAtUs.size(); ++i)
        longestGapUs = std::max(longestGapUs, pumpedAtUs[i] - pumpedAtUs[i - 1]);
    EXPECT_LT(longestGapUs, 20'000u) << "events ran " << pumpedAtUs.size() << " times";
    EXPECT_EQ(sim.flash(256, 256), QByteArray(256, '\xFF')) << "no page after the time-out";
}

TEST_F(FlashFaults, FourMbitToggleTimeOutOnAPageThatVerifiesEndsTheBank) {
    insert(CartKind::Flash4M);
    faults().toggleNeverSettles = true;
    sim.job.writer().setToggleReadLimit(500);
    // The chip settles the moment the writer, its patience spent, turns to verifying the page.
    struct SettleOnVerify final : PortTrace {
        void access(bool write, int offset, std::uint8_t value) override {
            if (write && offset == 3) selected = value;
            if (write && offset == 4 && selected == 2 && value == 0x81)
                faults->toggleNeverSettles = false;
        }
        void wait(std::uint32_t, bool) override {}
        sim::ChipFaults* faults = nullptr;
        int selected = -1;
    } trace;
    trace.faults = &faults();
    sim.io.setTrace(&trace);
    EXPECT_EQ(write(0), BankResult::BankDiffers) << "only page 0 was written";
    sim.io.setTrace(nullptr);
    QByteArray page0(256, '\0');
    for (int i = 0; i < 256; ++i) page0[i] = char(i * 5);
    EXPECT_TRUE(sim.flash(0, 256) == page0);
    EXPECT_TRUE(sim.flash(256, 256) == QByteArray(256, '\xFF')) << "no page after the time-out";
}

TEST_F(FlashFaults, SixteenMbitStatusErrors) {
    struct Case {
        std::uint8_t busyBits;
        BankResult expected;
    };
    for (const Case c : {Case{0x20, BankResult::StatusBit5}, Case{0x10, BankResult::StatusBit4},
                         Case{0x30, BankResult::StatusBit4}}) {
        SimLink fresh;
        fresh.insert(CartKind::Flash16M);
        fresh.link.scanTick();
        for (int i = 0; i < 16384; ++i) fresh.link.buffer().bytes[i] = std::uint8_t(i);
        auto& f = fresh.device.cartridge().faults();
        f.busyErrorBits = c.busyBits;
        f.errorOperations = -1;
        // Slow enough that the completion wait sees the chip busy, then ready and clean.
        f.extraBusyUs = 20000;
        EXPECT_EQ(fresh.job.writer().writeFlashBank(1), c.expected) << int(c.busyBits);
    }
}

TEST_F(FlashFaults, SixteenMbitErrorBitsLeftStandingTimeOut) {
    insert(CartKind::Flash16M);
    faults().endErrorBits = 0x20;
    faults().errorOperations = -1;
    // The status never returns to plain ready, so every completion wait runs out.
    EXPECT_EQ(write(1), BankResult::StatusTimeout);
}

TEST_F(FlashFaults, SixteenMbitChipNeverReady) {
    insert(CartKind::Flash16M);
    faults().neverReady = true;
    struct WaitRecorder final : PortTrace {
        void access(bool, int, std::uint8_t) override {}
        void wait(std::uint32_t ms, bool pumping) override {
            lines << QStringLiteral("WAIT %1 %2").arg(ms).arg(pumping ? "pump" : "busy");
        }
        QStringList lines;
    } trace;
    sim.io.setTrace(&trace);
    const double ms = virtualMs([&] { EXPECT_EQ(write(1), BankResult::StatusTimeout); });
    sim.io.setTrace(nullptr);
    // One settling wait (until the tick has passed start + 1 ms) and one completion wait: a
    // chip that outlasts that time-out is hung, and another attempt would wait as long again.
    EXPECT_EQ(trace.lines, QStringList{"WAIT 2 busy"});
    EXPECT_GT(ms, double(kProgramWaitMs));
    EXPECT_LT(ms, kProgramWaitMs + 20.0);
}

TEST_F(FlashFaults, SixteenMbitErrorBitsAreStillTriedTenTimes) {
    insert(CartKind::Flash16M);
    faults().busyErrorBits = 0x20;
    faults().errorOperations = -1;
    faults().extraBusyUs = 20000;
    int programCommands = 0;
    struct CountPrograms final : PortTrace {
        void access(bool write, int offset, std::uint8_t value) override {
            if (write && offset == 3) selected = value;
            if (write && offset == 4 && selected == 2) mode = value;
            if (write && offset == 4 && selected == 3 && mode == 0x82 && value == 0xA0) ++*count;
        }
        void wait(std::uint32_t, bool) override {}
        int* count = nullptr;
        int selected = -1;
        int mode = -1;
    } trace;
    trace.count = &programCommands;
    sim.io.setTrace(&trace);
    // A chip that reports a failure within its time is no hung chip: it gets its attempts.
    EXPECT_EQ(write(1), BankResult::StatusBit5);
    sim.io.setTrace(nullptr);
    EXPECT_EQ(programCommands, 10);
}

TEST_F(FlashFaults, SixteenMbitHalfPageThatNeverVerifies) {
    insert(CartKind::Flash16M);
    faults().badProgramUnits = -1;
    EXPECT_EQ(write(1), BankResult::PageNotWritten);
}

TEST_F(FlashFaults, SixteenMbitChipEraseOnlyBeforeBankZero) {
    insert(CartKind::Flash16M);
    ASSERT_EQ(write(0), BankResult::Ok);
    ASSERT_EQ(write(1), BankResult::Ok);
    const QByteArray bankZero = sim.flash(0, 16384);
    ASSERT_EQ(write(2), BankResult::Ok);
    EXPECT_TRUE(sim.flash(0, 16384) == bankZero) << "bank 2 must not erase the chip";
}

TEST_F(FlashFaults, SixtyFourMbitBlockEraseFailure) {
    insert(CartKind::Flash64M);
    faults().endErrorBits = 0x20;
    faults().errorOperations = 1;
    EXPECT_EQ(write(8), BankResult::StatusBit5) << "bank 8 starts a block: its erase fails";
}

TEST_F(FlashFaults, SixtyFourMbitChipStillBusyBeforeAnEraseEndsTheBank) {
    insert(CartKind::Flash64M);
    // Bank 7's buffers start programs that outlast every wait: the bank ends not ready, and the
    // chip is still busy when bank 8 wants to erase its block.
    faults().extraBusyUs = 1'000'000'000;
    ASSERT_EQ(write(7), BankResult::ChipNotReady);
    const std::int32_t limitMs = sim.job.writer().blockEraseTimes64M().maxMs * kEraseTimeoutMargin;
    const double ms = virtualMs([&] { EXPECT_EQ(write(8), BankResult::ChipNotReady); });
    EXPECT_GE(ms, double(limitMs));
    EXPECT_LT(ms, limitMs + 50.0) << "one wait, not another for an erase the chip cannot start";
}

TEST_F(FlashFaults, SixtyFourMbitProgramError) {
    insert(CartKind::Flash64M);
    ASSERT_EQ(write(0), BankResult::Ok);
    faults().endErrorBits = 0x10;
    faults().errorOperations = 1;
    EXPECT_EQ(write(1), BankResult::ChipNotReady) << "final status 0x90";
}

TEST_F(FlashFaults, SixtyFourMbitBufferThatNeverVerifies) {
    insert(CartKind::Flash64M);
    faults().badProgramUnits = 1;
    EXPECT_EQ(write(0), BankResult::BankDiffers);
}

TEST_F(FlashFaults, SixtyFourMbitBufferThatNeverComesEndsTheBank) {
    insert(CartKind::Flash64M);
    ASSERT_EQ(write(0), BankResult::Ok);
    // Chunk 5's buffer never becomes available. The bank begins with a status clear (one strobe
    // in mode 0x82), and every chunk sets mode 0x82 twice (command strobe, then the wait).
    struct StallChunkFive final : PortTrace {
        void access(bool write, int offset, std::uint8_t value) override {
            if (write && offset == 3) selected = value;
            if (!write || offset != 4 || selected != 2) return;
            if (value == 0x82 && ++strobes == 1 + 2 * 5 + 2) faults->neverReady = true;
        }
        void wait(std::uint32_t, bool) override {}
        sim::ChipFaults* faults = nullptr;
        int selected = -1;
        int strobes = 0;
    } trace;
    trace.faults = &faults();
    sim.io.setTrace(&trace);
    // One time-out, not one per chunk left: the other 506 would each wait as long.
    const double ms = virtualMs([&] { EXPECT_EQ(write(1), BankResult::ChipNotReady); });
    sim.io.setTrace(nullptr);
    EXPECT_GT(ms, double(kProgramWaitMs));
    EXPECT_LT(ms, kProgramWaitMs + 50.0);
    const int bank1 = 16384;
    QByteArray chunks(5 * 32, '\0');
    for (int i = 0; i < chunks.size(); ++i) chunks[i] = char(i * 5 + 1);
    EXPECT_TRUE(sim.flash(bank1, 5 * 32) == chunks) << "the chunks before it are written";
    EXPECT_TRUE(sim.flash(bank1 + 5 * 32, bank1 - 5 * 32) == QByteArray(bank1 - 5 * 32, '\xFF'))
        << "nothing from chunk 5 on";
}

TEST_F(FlashFaults, SixtyFourMbitErasesOnlyAtBlockStarts) {
    insert(CartKind::Flash64M);
    ASSERT_EQ(write(8), BankResult::Ok);
    const QByteArray bank8 = sim.flash(8 * 16384, 16384);
    ASSERT_EQ(write(9), BankResult::Ok);
    EXPECT_TRUE(sim.flash(8 * 16384, 16384) == bank8) << "bank 9 is written without an erase";
}
