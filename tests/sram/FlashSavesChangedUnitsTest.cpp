// Saves follow their games through a flash that writes only the erase units that changed: the
// list of ListChange, with games of 128 KB, on the chips whose erase unit is 128 KB.
#include "FlashSavesFixture.h"

#include "link/sim/CartKind.h"
#include "link/sim/FlashCells.h"

#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace talvik::link::sim {
void PrintTo(CartKind kind, std::ostream* os) {
    *os << kindName(kind).toStdString() << " MBit";
}
}  // namespace talvik::link::sim

using namespace talvik;
using link::sim::CartKind;
using link::sim::CellOperation;

namespace {

constexpr int kUnitBytes = 131072;  // the MX29F1610's sector, the 28F640J5's block

std::set<int> differingUnits(const QByteArray& a, const QByteArray& b) {
    std::set<int> units;
    for (int i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) units.insert(i / kUnitBytes);
    return units;
}

class ChangedListUnits : public sram::test::ListChange,
                         public ::testing::WithParamInterface<CartKind> {
protected:
    ChangedListUnits() {
        // Each unit holds parts of at most two games, so the games that keep their place in
        // the list keep a unit that the new list leaves as it was.
        gameUnits = 4;
        device.takeCartridge();
        insertBlankCartridge(GetParam());
    }

    QByteArray romNow() {
        const auto& rom = device.cartridge().rom();
        return QByteArray(reinterpret_cast<const char*>(rom.data()), int(rom.size()));
    }
    // What the chip holds once the composed list is flashed over what it holds now.
    QByteArray romWithListImage() {
        QByteArray image;
        EXPECT_TRUE(multirom::BuildMultiRomImageInMemory({entries, multirom::MenuSettings{},
                                                          menuPath, patches, log, list.sramBanks()},
                                                         image)
                        .written());
        imageUnits = int((image.size() + kUnitBytes - 1) / kUnitBytes);
        return romNow().replace(0, image.size(), image);
    }
    // Every erase and program operation the chip starts from now on.
    void watchOperations() {
        device.cartridge().romCells().watch = [this](const CellOperation& op) {
            operations.push_back(op);
            if (onOperation) onOperation(op);
        };
    }
    std::set<int> unitsOperatedOn() const {
        std::set<int> units;
        for (const CellOperation& op : operations)
            for (std::size_t unit = op.begin / kUnitBytes; unit * kUnitBytes < op.end; ++unit)
                units.insert(int(unit));
        return units;
    }
    std::vector<CellOperation> erases() const {
        std::vector<CellOperation> spans;
        for (const CellOperation& op : operations)
            if (op.kind == CellOperation::Kind::Erase) spans.push_back(op);
        return spans;
    }
    QByteArray wholeSram() { return sramAt({sram::kKind1024kbit, 0}); }

    int imageUnits = 0;  // of the image romWithListImage built
    std::vector<CellOperation> operations;
    std::function<void(const CellOperation&)> onOperation;
};

}  // namespace

TEST_P(ChangedListUnits, OnlyTheChangedUnitsAreWrittenAndEverySaveFollowsItsGame) {
    const QByteArray old = romNow();
    const QByteArray expected = romWithListImage();
    const std::set<int> changed = differingUnits(old, expected);
    const int units = imageUnits;
    ASSERT_FALSE(changed.empty());
    ASSERT_LT(int(changed.size()), units) << "the two lists share a unit";

    watchOperations();
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    EXPECT_TRUE(romNow() == expected);
    EXPECT_EQ(unitsOperatedOn(), changed);
    // Each changed unit erased on its own, never the whole chip.
    std::vector<CellOperation> unitErases;
    for (int unit : changed)
        unitErases.push_back({CellOperation::Kind::Erase, std::size_t(unit) * kUnitBytes,
                              std::size_t(unit + 1) * kUnitBytes});
    EXPECT_EQ(erases(), unitErases);
    const link::UnitCounts& counts = job.unitCounts();
    EXPECT_EQ(counts.compared, units);
    EXPECT_EQ(counts.written, int(changed.size()));
    EXPECT_EQ(counts.skipped, units - int(changed.size()));

    expectSavesFollowed(before);
    EXPECT_TRUE(logged().contains("Saves: 3 moved, 2 in place, 1 dropped."));
    EXPECT_FALSE(unfinished());
}

TEST_P(ChangedListUnits, TheSameListFlashedAgainWritesNoUnitAndLeavesEverySaveInPlace) {
    compose(listA);
    const QByteArray rom = romNow();
    ASSERT_TRUE(romWithListImage() == rom);
    const QByteArray sram = wholeSram();
    const std::uint64_t flashWrites = device.flashWriteCount();

    watchOperations();
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(device.flashWriteCount(), flashWrites) << "not even a command reached the chip";
    EXPECT_EQ(job.unitCounts().written, 0);
    EXPECT_EQ(job.unitCounts().skipped, imageUnits);
    EXPECT_TRUE(romNow() == rom);
    EXPECT_TRUE(wholeSram() == sram);
    const QStringList lines = logged();
    EXPECT_TRUE(lines.contains("Saves: 0 moved, 6 in place, 0 dropped."))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("The save of \"OWN FOUR\" stays in banks 1-4."));
    EXPECT_FALSE(unfinished());
}

TEST_P(ChangedListUnits, AJobPulledInAChangedUnitEndsRightWhenRunAgain) {
    const QByteArray old = romNow();
    const QByteArray expected = romWithListImage();
    const std::set<int> changed = differingUnits(old, expected);
    ASSERT_GE(changed.size(), 3u);
    // Pulled while the chip programs the middle one of the changed units.
    const int victim = *std::next(changed.begin(), changed.size() / 2);
    std::unique_ptr<link::sim::SimCartridge> pulled;
    bool armed = false;
    onOperation = [&](const CellOperation& op) {
        if (armed || op.kind != CellOperation::Kind::Program ||
            int(op.begin / kUnitBytes) != victim)
            return;
        armed = true;
        device.atAccess(device.accessCount() + 2000, [&] { pulled = device.takeCartridge(); });
    };
    watchOperations();
    EXPECT_NE(flashList(), link::FlashOutcome::Flashed);
    ASSERT_TRUE(pulled);
    pulled->romCells().watch = nullptr;
    const QByteArray cut(reinterpret_cast<const char*>(pulled->rom().data()),
                         int(pulled->rom().size()));
    EXPECT_FALSE(cut == expected) << "the first run was cut short";
    EXPECT_TRUE(unfinished());

    device.insertCartridge(std::move(pulled));
    link.scanTick();
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed) << logged().join('\n').toStdString();
    EXPECT_TRUE(romNow() == expected);
    // The units the first run finished are found as the image has them.
    EXPECT_GT(job.unitCounts().skipped, imageUnits - int(changed.size()));
    EXPECT_GT(job.unitCounts().written, 0);
    expectSavesFollowed(before);
    EXPECT_TRUE(logged().contains("Saves: 3 moved, 2 in place, 1 dropped."));
    EXPECT_FALSE(unfinished());
}

INSTANTIATE_TEST_SUITE_P(SectorAndBlock, ChangedListUnits,
                         ::testing::Values(CartKind::Flash16M, CartKind::Flash64M),
                         [](const auto& info) {
                             return link::sim::kindName(info.param).toStdString() + "MBit";
                         });
