// Flash jobs that write only what changed, on the simulated chips: what each chip was told to
// erase and program, and what the cartridge holds afterwards.
#include "SimLink.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <algorithm>
#include <set>
#include <vector>

#include "support/TestSupport.h"

using namespace talvik;
using namespace talvik::link;
using sim::CartKind;
using sim::CellOperation;
using talvik::link::test::SimLink;

namespace {

// Runs the flash job against a cartridge with known contents and checks which erase units the chip
// was told to touch. baseImage() makes the old contents, cartridgeHolding() puts them straight
// into the chip's memory and scans, and flash() runs the job on a new image while an OperationLog
// collects what the chip starts. The tests then hold that log against differingUnits(), the job's
// own unit counts and the final ROM bytes. The parameterised tests take their sizes from a Chip,
// so one body serves page, sector and block chips in both port modes; the last test stands alone
// and makes an erase fail.
struct Chip {
    CartKind kind;
    bool spp;
    int imageBytes;  // of the images the cases flash
    int unitBytes;   // the chip's erase unit
    int gameStart;   // the one game the second image changes
    int gameBytes;
    const char* unitName;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Chip; without it a failure would show the parameter as raw bytes.
void PrintTo(const Chip& c, std::ostream* os) {
    *os << sim::kindName(c.kind).toStdString() << (c.spp ? " SPP" : " EPP");
}

// Every operation the chip starts, in order.
struct OperationLog {
    std::vector<CellOperation> operations;

    // The units any operation reached.
    std::set<int> units(int unitBytes) const {
        std::set<int> touched;
        // The end of an operation is exclusive. With 256-byte units, one from 0x100 to 0x300
        // starts at unit 1, adds 1 and 2, and stops at 3 because 3 * 256 is not below 0x300. An
        // erase and the programs that follow it in the same unit count once.
        for (const CellOperation& op : operations)
            for (std::size_t u = op.begin / unitBytes; u * unitBytes < op.end; ++u)
                touched.insert(static_cast<int>(u));
        return touched;
    }
    std::vector<std::pair<std::size_t, std::size_t>> erases() const {
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        // Order and repeats are kept, so comparing the list also catches a unit erased twice or
        // out of turn.
        for (const CellOperation& op : operations)
            if (op.kind == CellOperation::Kind::Erase) spans.emplace_back(op.begin, op.end);
        return spans;
    }
};

// A dense ROM of `bytes`: data in every unit, the Game Boy header in place.
QByteArray baseImage(int bytes) {
    talvik::test::RomSpec shape;
    shape.sizeBytes = bytes;
    QByteArray image = talvik::test::makeRom(shape);
    // i * 13 alone repeats every 256 bytes and would make the pages alike; adding i >> 8 shifts
    // each page by one, so offset 0x200 holds 2 and 0x300 holds 3. Bytes below 0x150 stay as
    // makeRom() left them.
    for (int i = 0x150; i < image.size(); ++i) image[i] = char(i * 13 + (i >> 8));
    // This has to follow the fill, which changes the bytes the checksum covers.
    talvik::test::fixChecksums(image);
    return image;
}

// The units in which two images differ.
std::set<int> differingUnits(const QByteArray& a, const QByteArray& b, int unitBytes) {
    std::set<int> units;
    // The loop runs over the length of a, so b must be at least as long.
    for (int i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) units.insert(i / unitBytes);
    return units;
}

class ChangedUnits : public ::testing::TestWithParam<Chip> {
protected:
    // A cartridge of the case's chip that already holds `contents`, found by a scan.
    std::unique_ptr<SimLink> cartridgeHolding(const QByteArray& contents, bool onlyChanged) {
        auto sim = std::make_unique<SimLink>();
        sim->insert(GetParam().kind);
        // The bytes are copied into the memory directly, not programmed, so preparing the
        // cartridge starts no chip operation. The contents must fit the chip; on the 64 Mbit chip
        // they fill only its beginning.
        std::copy(contents.begin(), contents.end(), sim->device.cartridge().romBytes().begin());
        // The port mode and the setting are in place before scanTick(), so the scan already finds
        // the device as the case wants it.
        sim->device.setEppCapable(!GetParam().spp);
        sim->settings.WriteOnlyChanged = onlyChanged;
        sim->link.scanTick();
        EXPECT_TRUE(sim->link.enabled());
        return sim;
    }
    // Flashes `image` and keeps what the chip was told to do.
    FlashOutcome flash(SimLink& sim, const QByteArray& image, OperationLog& log) {
        const QString path = m_dir.filePath(QStringLiteral("image.gb"));
        talvik::test::writeFile(path, image);
        // The watch goes on just before the job, so nothing from the setup or the scan gets into
        // the log.
        sim.device.cartridge().romCells().watch = [&log](const CellOperation& op) {
            log.operations.push_back(op);
        };
        const FlashOutcome outcome = sim.job.flashRomFile(path);
        sim.device.cartridge().romCells().watch = nullptr;
        return outcome;
    }
    int unitsOf(int bytes) const { return bytes / GetParam().unitBytes; }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_P(ChangedUnits, IdenticalImageWritesNothing) {
    const QByteArray image = baseImage(GetParam().imageBytes);
    auto sim = cartridgeHolding(image, true);
    // A nonzero mark in the saves, set before the copy below is taken, so that a job that cleared
    // or rewrote them would show.
    sim->device.cartridge().sramBytes()[0x2000] = 0x5A;
    const QByteArray sram(reinterpret_cast<const char*>(sim->device.cartridge().sram().data()),
                          int(sim->device.cartridge().sram().size()));
    // Taken after the scan, so that the difference is the job's alone.
    const std::uint64_t flashWritesBefore = sim->device.flashWriteCount();
    sim->log.clear();

    OperationLog ops;
    ASSERT_EQ(flash(*sim, image, ops), FlashOutcome::Flashed);
    EXPECT_TRUE(ops.operations.empty());
    EXPECT_EQ(sim->device.flashWriteCount(), flashWritesBefore)
        << "not even a command reached the chip";
    const UnitCounts& counts = sim->job.unitCounts();
    EXPECT_EQ(counts.compared, unitsOf(image.size()));
    EXPECT_EQ(counts.skipped, counts.compared);
    EXPECT_EQ(counts.written, 0);
    // The counts come just before the job's outcome.
    const QStringList lines = sim->messagesLogged();
    const qsizetype outcome = lines.indexOf(QStringLiteral("MultiROM flashed OK"));
    // indexOf() gives -1 when the line is missing and 0 when nothing precedes it; either would
    // make lines[outcome - 1] invalid.
    ASSERT_GE(outcome, 1);
    EXPECT_EQ(lines[outcome - 1],
              QStringLiteral("Compared %1 %2 with the cartridge: 0 written, %1 unchanged.")
                  .arg(counts.compared)
                  .arg(GetParam().unitName));
    EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(sim->device.cartridge().sram().data()),
                           int(sim->device.cartridge().sram().size())) == sram)
        << "the saves are untouched";
}

TEST_P(ChangedUnits, OneChangedGameWritesOnlyItsUnitsAndTheMenus) {
    const Chip c = GetParam();
    const QByteArray before = baseImage(c.imageBytes);
    QByteArray after = before;
    // The byte at 0x4014 lies in page 64 of the 4 Mbit chip, but in unit 0 where units are 128 KB.
    after[0x4000 + 0x14] = char(after[0x4000 + 0x14] ^ 0x80);  // the menu's game table, bank 1
    for (int i = c.gameStart; i < c.gameStart + c.gameBytes; ++i) after[i] = char(after[i] ^ 0x5A);
    const std::set<int> changed = differingUnits(before, after, c.unitBytes);
    // One unit for the menu plus those of the game: 1 + 256 pages on the 4 Mbit chip, 1 + 2 on the
    // others. This would fail if the menu byte and the game shared a unit.
    ASSERT_EQ(int(changed.size()), 1 + c.gameBytes / c.unitBytes);

    auto sim = cartridgeHolding(before, true);
    OperationLog ops;
    ASSERT_EQ(flash(*sim, after, ops), FlashOutcome::Flashed);
    EXPECT_EQ(ops.units(c.unitBytes), changed);
    if (c.kind != CartKind::Flash4M) {
        // Each changed sector or block erased once, on its own.
        std::vector<std::pair<std::size_t, std::size_t>> expected;
        // The set runs in ascending order, so the erases are expected by rising address. On the 16
        // Mbit chip the units are 0, 8 and 9.
        for (int unit : changed)
            expected.emplace_back(std::size_t(unit) * c.unitBytes,
                                  std::size_t(unit + 1) * c.unitBytes);
        EXPECT_EQ(ops.erases(), expected);
    }
    EXPECT_EQ(sim->job.unitCounts().written, int(changed.size()));
    EXPECT_EQ(sim->job.unitCounts().skipped, unitsOf(c.imageBytes) - int(changed.size()));
    EXPECT_TRUE(sim->flash(0, after.size()) == after);
}

TEST_P(ChangedUnits, ImageDifferentEverywhereIsWrittenAsAWholeFlashWouldBe) {
    const QByteArray before = baseImage(GetParam().imageBytes);
    QByteArray after = before;
    // The header from 0x100 to 0x14F is left as it was. The 4 Mbit page that holds it still
    // differs from 0x150 on, so no unit counts as unchanged.
    for (int i = 0; i < after.size(); ++i)
        if (i < 0x100 || i >= 0x150) after[i] = char(after[i] ^ 0xA5);

    OperationLog whole;
    auto reference = cartridgeHolding(before, false);
    ASSERT_EQ(flash(*reference, after, whole), FlashOutcome::Flashed);
    OperationLog changed;
    auto sim = cartridgeHolding(before, true);
    ASSERT_EQ(flash(*sim, after, changed), FlashOutcome::Flashed);

    // The kinds, spans and order of the operations must all match those of the job run with
    // WriteOnlyChanged off.
    EXPECT_EQ(changed.operations, whole.operations);
    if (GetParam().kind == CartKind::Flash16M)
        EXPECT_EQ(changed.erases(), (decltype(changed.erases()){{0, 2 * 1024 * 1024}}))
            << "every sector changed: one chip erase";
    EXPECT_EQ(sim->job.unitCounts().written, unitsOf(after.size()));
    EXPECT_TRUE(sim->flash(0, after.size()) == after);
}

TEST_P(ChangedUnits, InterruptedJobRunAgainEndsWithTheImage) {
    const QByteArray before = baseImage(GetParam().imageBytes);
    QByteArray after = before;
    for (int i = 0; i < after.size(); ++i)
        if (i < 0x100 || i >= 0x150) after[i] = char(after[i] ^ 0x3C);
    auto sim = cartridgeHolding(before, true);

    // The cartridge is pulled in the middle of the job, inside whatever the chip is doing.
    struct PullHalfway final : CartPanelObserver {
        explicit PullHalfway(SimLink& sim) : sim(sim) {}
        void cartPanelChanged(const CartPanel& panel) override {
            // Nothing happens until the gauge is shown and has reached half; armed then keeps
            // later panel changes from scheduling a second pull.
            if (!panel.gaugeHintShown || armed || panel.gaugePosition < panel.gaugeMaximum / 2)
                return;
            armed = true;
            // The pull is set 20000 port accesses ahead, so it falls within the traffic and not at
            // a panel update. The observer keeps the cartridge it took, with whatever was written
            // so far.
            sim.device.atAccess(sim.device.accessCount() + 20000,
                                [this] { pulled = sim.device.takeCartridge(); });
        }
        SimLink& sim;
        bool armed = false;
        std::unique_ptr<sim::SimCartridge> pulled;
    } pull(*sim);
    sim->link.setPanelObserver(&pull);
    OperationLog first;
    EXPECT_NE(flash(*sim, after, first), FlashOutcome::Flashed);
    // The observer is a local declared after sim and so is destroyed before it; the link must not
    // be left pointing at it.
    sim->link.setPanelObserver(nullptr);
    ASSERT_TRUE(pull.pulled);
    const std::vector<std::uint8_t>& cut = pull.pulled->rom();
    // Only the length of the image is compared, as the chip may be larger.
    EXPECT_FALSE(std::equal(after.begin(), after.end(), cut.begin(), [](char a, std::uint8_t b) {
        return std::uint8_t(a) == b;
    })) << "the first run was cut short";

    // The same half-written cartridge goes back in, and the scan has to find it before the second
    // job can run.
    sim->device.insertCartridge(std::move(pull.pulled));
    sim->link.scanTick();
    ASSERT_EQ(sim->link.flashType(), sim::kindName(GetParam().kind).toInt());
    OperationLog second;
    ASSERT_EQ(flash(*sim, after, second), FlashOutcome::Flashed)
        << sim->messagesLogged().join('\n').toStdString();
    EXPECT_TRUE(sim->flash(0, after.size()) == after);
    EXPECT_GT(sim->job.unitCounts().skipped, 0) << "what the first run wrote stays";
    // Both counts must be above zero: the second run keeps the finished units and still has some
    // to write.
    EXPECT_GT(sim->job.unitCounts().written, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachChipBothModes, ChangedUnits,
    ::testing::Values(
        Chip{CartKind::Flash4M, false, 524288, 256, 0x40000, 0x10000, "pages of 256 bytes"},
        Chip{CartKind::Flash4M, true, 524288, 256, 0x40000, 0x10000, "pages of 256 bytes"},
        Chip{CartKind::Flash16M, false, 2097152, 131072, 0x100000, 0x40000, "sectors of 128 KB"},
        Chip{CartKind::Flash16M, true, 2097152, 131072, 0x100000, 0x40000, "sectors of 128 KB"},
        Chip{CartKind::Flash64M, false, 1048576, 131072, 0x80000, 0x40000, "blocks of 128 KB"},
        Chip{CartKind::Flash64M, true, 1048576, 131072, 0x80000, 0x40000, "blocks of 128 KB"}),
    [](const auto& info) {
        // The name is made of the chip and the mode, because GoogleTest needs a unique one for
        // each case.
        return sim::kindName(info.param.kind).toStdString() + "MBit" +
               (info.param.spp ? "Spp" : "Epp");
    });

TEST(ChangedUnitsOn16Mbit, SectorEraseThatFailsEndsTheJobAtTheSectorsFirstBank) {
    QTemporaryDir dir;
    const QByteArray before = baseImage(1048576);
    QByteArray after = before;
    // Offset 393221 is the sixth byte of sector 3; with the other sectors unchanged, the job has
    // just one to erase.
    after[3 * 131072 + 5] = char(after[3 * 131072 + 5] ^ 0xFF);  // sector 3 only
    SimLink sim;
    sim.insert(CartKind::Flash16M);
    std::copy(before.begin(), before.end(), sim.device.cartridge().romBytes().begin());
    sim.link.scanTick();
    // The one erase the job starts reports an erase error while it runs.
    sim::ChipFaults& faults = sim.device.cartridge().faults();
    faults.busyErrorBits = 0x20;
    // One faulty operation is enough, as the job must stop there and not try again.
    faults.errorOperations = 1;
    std::vector<CellOperation> operations;
    sim.device.cartridge().romCells().watch = [&](const CellOperation& op) {
        operations.push_back(op);
    };
    const QString path = dir.filePath("image.gb");
    talvik::test::writeFile(path, after);
    sim.log.clear();
    EXPECT_EQ(sim.job.flashRomFile(path), FlashOutcome::WriteError);
    EXPECT_EQ(sim.job.lastResult(), BankResult::StatusBit5);
    // A sector holds eight banks of 16 KB, so sector 3 begins at bank 24 counted from zero,
    // reported as 25 counted from one.
    EXPECT_EQ(sim.job.failedBankNumber(), 3 * 8 + 1);
    EXPECT_EQ(operations,
              (std::vector<CellOperation>{{CellOperation::Kind::Erase, 3 * 131072, 4 * 131072}}))
        << "nothing programmed after the failed erase";
    // The image has eight sectors, but the job ends at sector 3, so only sectors 0 to 3 are
    // counted, and the one whose erase failed counts as written.
    const QStringList lines = sim.messagesLogged();
    EXPECT_TRUE(
        lines.contains("Compared 4 sectors of 128 KB with the cartridge: 1 written, 3 unchanged."));
    EXPECT_TRUE(
        lines.contains("EEPROM write Error at bank 25: the chip reported a failure (status bit 5)"))
        << lines.join('\n').toStdString();
}
