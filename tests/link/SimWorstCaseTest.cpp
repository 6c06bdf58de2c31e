// The flash writers against the simulator's worst-case profile: erases and page writes at the
// datasheets' maxima, the W29C040's byte-load window over its command bytes, the 28F640J5's
// status errors after the identification, at the port access costs of real cards.
#include "SimLink.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "support/TestSupport.h"

using namespace talvik;
using namespace talvik::link;
using sim::CartKind;
using sim::SimProfile;
using sim::TimingProfile;
using talvik::link::test::SimLink;

namespace {

// A whole chip of pseudo-random bytes under a header with the logo, so that every bank differs
// from every other and the job takes the file at its full length.
QByteArray chipImage(int bytes) {
    QByteArray image(bytes, '\0');
    // The xorshift needs a start value other than zero, as zero would produce nothing but zeros.
    // Because the value is fixed, each run flashes the same bytes and a failure can be repeated.
    std::uint32_t x = 0x2545F491;
    for (char& b : image) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x >> 24);
    }
    const QByteArray header = talvik::test::makeRom(talvik::test::RomSpec{});
    // Replaces 0x100 to 0x14F with as many bytes, so the image keeps its length.
    image.replace(0x100, 0x50, header.mid(0x100, 0x50));
    return image;
}

struct WorstCaseSetup {
    CartKind kind;
    bool sppOnly;
    // Simulated microseconds that one port access costs.
    std::uint64_t accessUs;
};

void PrintTo(const WorstCaseSetup& c, std::ostream* os) {
    *os << sim::kindName(c.kind).toStdString() << (c.sppOnly ? " SPP " : " EPP ") << c.accessUs
        << " us";
}

struct WorstCaseLink : SimLink {
    explicit WorstCaseLink(CartKind kind, bool sppOnly = false, std::uint64_t accessUs = 1) {
        // The profile goes in before the cartridge and the EPP setting before the tick, so that
        // the identification already runs under worst-case timing and in the wanted mode.
        device.setProfile(SimProfile::of(TimingProfile::WorstCase, accessUs));
        insert(kind);
        device.setEppCapable(!sppOnly);
        link.scanTick();
    }
    sim::ChipFaults& faults() { return device.cartridge().faults(); }
    FlashWriter& writer() { return job.writer(); }
    // Goes straight to the writer without a FlashJob, so a test sees the BankResult itself. The
    // pattern wraps at 256 and shifts with the bank: in bank 3, byte 100 is 703 mod 256, or 0xBF.
    BankResult write(std::uint16_t bank) {
        for (int i = 0; i < 16384; ++i) link.buffer().bytes[i] = std::uint8_t(i * 7 + bank);
        return writer().writeFlashBank(bank);
    }
    template <typename Call>
    double virtualMs(Call&& call) {
        const std::uint64_t start = device.nowUs();
        call();
        return double(device.nowUs() - start) / 1000.0;
    }
};

class WholeChipWorstCase : public ::testing::TestWithParam<WorstCaseSetup> {};

}  // namespace

TEST_P(WholeChipWorstCase, FlashesAndVerifiesTheWholeChip) {
    const WorstCaseSetup c = GetParam();
    WorstCaseLink sim(c.kind, c.sppOnly, c.accessUs);
    ASSERT_TRUE(sim.link.enabled());
    ASSERT_EQ(sim.link.mode(), c.sppOnly ? TransferMode::Spp : TransferMode::Epp);
    const int bytes = static_cast<int>(sim::fixedRomSize(c.kind));
    QTemporaryDir dir;
    const QString path = dir.filePath("whole.gb");
    const QByteArray image = chipImage(bytes);
    talvik::test::writeFile(path, image);
    ASSERT_EQ(sim.job.flashRomFile(path), FlashOutcome::Flashed)
        << sim.messagesLogged().join('\n').toStdString();
    // Looks into the simulated chip directly, so an error in reading over the link could not hide
    // one in writing.
    EXPECT_TRUE(sim.flash(0, bytes) == image);
}

INSTANTIATE_TEST_SUITE_P(
    EachChipBothModesOneAndThreeMicroseconds, WholeChipWorstCase,
    ::testing::Values(
        WorstCaseSetup{CartKind::Flash4M, false, 1}, WorstCaseSetup{CartKind::Flash4M, true, 1},
        WorstCaseSetup{CartKind::Flash4M, false, 3}, WorstCaseSetup{CartKind::Flash4M, true, 3},
        WorstCaseSetup{CartKind::Flash16M, false, 1}, WorstCaseSetup{CartKind::Flash16M, true, 1},
        WorstCaseSetup{CartKind::Flash16M, false, 3}, WorstCaseSetup{CartKind::Flash16M, true, 3},
        WorstCaseSetup{CartKind::Flash64M, false, 1}, WorstCaseSetup{CartKind::Flash64M, true, 1},
        WorstCaseSetup{CartKind::Flash64M, false, 3}, WorstCaseSetup{CartKind::Flash64M, true, 3}),
    [](const auto& info) {
        // The access time belongs in the name, since each chip and mode occurs once with 1 and
        // once with 3 microseconds and GoogleTest rejects duplicates.
        return sim::kindName(info.param.kind).toStdString() + "MBit" +
               (info.param.sppOnly ? "Spp" : "Epp") + std::to_string(info.param.accessUs) + "us";
    });

TEST(FourMbitWorstCase, PageIsReadOnlyAfterTheByteLoadWindowHasPassed) {
    WorstCaseLink sim(CartKind::Flash4M);
    // EPP: data transfers are writes and reads of offset 4; the page's bytes go in mode 0x83.
    struct LoadToPoll final : PortTrace {
        explicit LoadToPoll(sim::SimulatedXChanger& device) : device(device) {}
        void access(bool write, int offset, std::uint8_t value) override {
            // Offset 3 selects a register and offset 4 carries its data, so the trace has to
            // remember the last selection to know what a data write means. Register 2 takes the
            // mode, register 3 the bytes.
            if (write && offset == 3) selected = value;
            if (write && offset == 4 && selected == 2) mode = value;
            // Overwritten by each byte of the page, so at the first read it holds the time of the
            // last one.
            if (write && offset == 4 && selected == 3 && mode == 0x83) lastByteUs = device.nowUs();
            if (!write && offset == 4 && lastByteUs != 0) {
                gaps.push_back(device.nowUs() - lastByteUs);
                // Back to zero, so that further polls and the reads of a later check add no gaps
                // until another page has been loaded.
                lastByteUs = 0;
            }
        }
        void wait(std::uint32_t, bool) override {}
        sim::SimulatedXChanger& device;
        int selected = -1;
        int mode = -1;
        std::uint64_t lastByteUs = 0;
        std::vector<std::uint64_t> gaps;
    } trace(sim.device);
    sim.io.setTrace(&trace);
    ASSERT_EQ(sim.write(3), BankResult::Ok);
    // The trace is destroyed before the link, so it is taken off while both still exist.
    sim.io.setTrace(nullptr);
    // A bank of 16384 bytes has 64 pages of 256. The count also keeps the loop below from passing
    // on an empty list.
    ASSERT_EQ(trace.gaps.size(), 64u) << "one poll start per page";
    for (const std::uint64_t gap : trace.gaps) EXPECT_GT(gap, sim::kByteLoadWindowUs);
}

TEST(FourMbitWorstCase, AtFiveMicrosecondsInSppTheProgramCommandOutlastsTheLoadWindow) {
    // The limit of the chip on the slowest port: the page's bank and address between the
    // command's last byte and the page's first take longer than the chip waits.
    WorstCaseLink slow(CartKind::Flash4M, true, sim::kSlowestPortAccessUs);
    EXPECT_EQ(slow.write(0), BankResult::BankDiffers);
    // The same access cost passes in EPP, which needs fewer accesses per byte. What breaks the SPP
    // case is therefore the number of accesses multiplied by their cost.
    WorstCaseLink eppAtFive(CartKind::Flash4M, false, sim::kSlowestPortAccessUs);
    EXPECT_EQ(eppAtFive.write(0), BankResult::Ok);
}

TEST(SixtyFourMbitWorstCase, StatusErrorsOfTheIdentificationAreClearedBeforeWriting) {
    WorstCaseLink sim(CartKind::Flash64M);
    // 0x70 makes the chip answer reads with its status register, and 0xFF below returns it to
    // reading data. The look at the status proves that the errors really are there before the
    // write.
    sim.link.bus().flashCommand64M(0, 0x70);
    ASSERT_EQ(sim.link.bus().readAtAddress(), 0xB0) << "0x60 then 0xAA: a command sequence error";
    sim.link.bus().flashCommand64M(0, 0xFF);
    // An erase block is 131072 bytes, or 8 banks. Bank 9 lies inside block 1 and needs no erase,
    // while bank 16 is the first of block 2, so the two calls take both ways through the writer.
    EXPECT_EQ(sim.write(9), BankResult::Ok) << "a bank without an erase";
    EXPECT_EQ(sim.write(16), BankResult::Ok) << "a bank that erases its block first";
}

TEST(SixtyFourMbitWorstCase, BlockEraseTimeOutFollowsTheChipsCfiTable) {
    struct Case {
        std::uint8_t typicalLog2Ms;
        std::uint8_t maxLog2;
    };
    // Both figures are powers of two and the maximum is a multiple of the typical time, so the
    // exponents add up: 0x0A and 0x04 give 1024 ms typical and 1 << 14 = 16384 ms at most.
    for (const Case c : {Case{0x0A, 0x04}, Case{0x09, 0x02}, Case{0x0C, 0x03}}) {
        SimLink sim;
        SimProfile profile = SimProfile::of(TimingProfile::WorstCase);
        profile.j5CfiBlockEraseLog2Ms = c.typicalLog2Ms;
        profile.j5CfiBlockEraseMaxLog2 = c.maxLog2;
        sim.device.setProfile(profile);
        sim.insert(CartKind::Flash64M);
        sim.link.scanTick();
        const BlockEraseTimes times = sim.job.writer().blockEraseTimes64M();
        EXPECT_EQ(times.typicalMs, 1 << c.typicalLog2Ms);
        EXPECT_EQ(times.maxMs, 1 << (c.typicalLog2Ms + c.maxLog2));

        // Set after the scan and after the times were read, since both need a chip that answers.
        sim.device.cartridge().faults().neverReady = true;
        const std::uint64_t start = sim.device.nowUs();
        EXPECT_EQ(sim.job.writer().eraseBlock64M(0), BankResult::StatusBit5);
        const double ms = double(sim.device.nowUs() - start) / 1000.0;
        const double limit = double(times.maxMs) * kEraseTimeoutMargin;
        // The lower bound shows that a slow but working chip is not given up early, the upper one
        // that the writer stops soon after the limit.
        EXPECT_GE(ms, limit);
        EXPECT_LE(ms, limit + 50.0);
    }
}

TEST(SixtyFourMbitWorstCase, GarbledEraseTimesFallBackToTheChipsOwnFigures) {
    SimLink sim;
    SimProfile profile = SimProfile::of(TimingProfile::WorstCase);
    // Taken literally this would be 1 << 0 = 1 ms, far too short for an erase. The expected
    // maximum is built from both fallback values, not from the profile's remaining exponent.
    profile.j5CfiBlockEraseLog2Ms = 0;  // "not given"
    sim.device.setProfile(profile);
    sim.insert(CartKind::Flash64M);
    sim.link.scanTick();
    const BlockEraseTimes times = sim.job.writer().blockEraseTimes64M();
    EXPECT_EQ(times.typicalMs, 1 << kBlockEraseLog2MsFallback);
    EXPECT_EQ(times.maxMs, 1 << (kBlockEraseLog2MsFallback + kBlockEraseMaxLog2Fallback));
}

TEST(SixteenMbitWorstCase, ChipEraseIsAwaitedUpToItsMaximumWithMargin) {
    WorstCaseLink sim(CartKind::Flash16M);
    const double erase =
        sim.virtualMs([&] { EXPECT_EQ(sim.writer().eraseChip16M(), BankResult::Ok); });
    // The simulated chip takes the sector maximum for each of its 16 sectors. The 10 ms allow for
    // the commands and for the step between polls.
    EXPECT_NEAR(erase, 16 * sim::kMxSectorEraseMaxUs / 1000.0, 10.0);

    // Set after a successful erase, so the same writer and chip are shown to work first and the
    // time-out comes from the fault alone.
    sim.faults().neverReady = true;
    const double ms =
        sim.virtualMs([&] { EXPECT_EQ(sim.writer().eraseChip16M(), BankResult::StatusTimeout); });
    const double limit = 100.0 + kChipErase16MMaxMs * kEraseTimeoutMargin;
    EXPECT_GE(ms, limit);
    EXPECT_LE(ms, limit + 50.0);
}

TEST(SixteenMbitWorstCase, SectorEraseIsAwaitedUpToItsMaximumWithMargin) {
    WorstCaseLink sim(CartKind::Flash16M);
    const double erase =
        sim.virtualMs([&] { EXPECT_EQ(sim.writer().eraseSector16M(5), BankResult::Ok); });
    // One sector takes a sixteenth of the chip erase above, and its limit is derived from its own
    // maximum. Waiting here with the chip's limit would fail the upper bound below.
    EXPECT_NEAR(erase, sim::kMxSectorEraseMaxUs / 1000.0, 10.0);

    sim.faults().neverReady = true;
    const double ms = sim.virtualMs(
        [&] { EXPECT_EQ(sim.writer().eraseSector16M(5), BankResult::StatusTimeout); });
    const double limit = double(kSectorErase16MMaxMs) * kEraseTimeoutMargin;
    EXPECT_GE(ms, limit);
    EXPECT_LE(ms, limit + 50.0);
}

// A job that writes only what changed, on the strictest chips behind a slow port: the changed
// unit in the middle of the image is the only one written, and the cartridge ends with the image.
TEST(ChangedUnitsWorstCase, OneChangedUnitIsWrittenOnTheStrictChipsAtThreeMicroseconds) {
    struct Case {
        CartKind kind;
        bool sppOnly;
        // The smallest piece the job writes or leaves alone: a page of 256 bytes on the 4 MBit
        // chip, and 131072 bytes on the other two.
        int unitBytes;
    };
    for (const Case c :
         {Case{CartKind::Flash4M, true, 256}, Case{CartKind::Flash16M, false, 131072},
          Case{CartKind::Flash64M, false, 131072}}) {
        WorstCaseLink sim(c.kind, c.sppOnly, 3);
        const int bytes = 4 * 131072;
        const QByteArray before = chipImage(bytes);
        QByteArray after = before;
        // Flipping a bit guarantees a difference whatever the random byte was. With pages the
        // index is 2 * 256 + 7 = 519, in the third unit and behind the header that ends at 0x14F.
        after[2 * c.unitBytes + 7] = char(after[2 * c.unitBytes + 7] ^ 0x01);
        // Puts the old image straight into the chip, so no earlier job adds to the unit counts.
        std::copy(before.begin(), before.end(), sim.device.cartridge().romBytes().begin());
        QTemporaryDir dir;
        const QString path = dir.filePath("image.gb");
        talvik::test::writeFile(path, after);
        ASSERT_EQ(sim.job.flashRomFile(path), FlashOutcome::Flashed)
            << sim.messagesLogged().join('\n').toStdString();
        EXPECT_EQ(sim.job.unitCounts().written, 1) << sim::kindName(c.kind).toStdString();
        // Comparing covers the whole image: 524288 bytes are 2048 pages on the 4 MBit chip and 4
        // units on the others.
        EXPECT_EQ(sim.job.unitCounts().compared, bytes / c.unitBytes);
        // Checks the neighbours too. Where a unit has to be erased, its unchanged bytes are lost
        // and must be written back with the changed one.
        EXPECT_TRUE(sim.flash(0, bytes) == after);
    }
}
