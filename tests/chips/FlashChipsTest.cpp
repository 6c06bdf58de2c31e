/*
 * Checks the table of flash chips against itself and against the two lookups, by size in Mbit and
 * by type. The entry for no chip is part of the table and has zero sizes.
 */
#include "chips/FlashChips.h"

#include <gtest/gtest.h>

namespace talvik::chips {
namespace {

// Sizes between the known ones give None. So does 260, although its low 8 bits are 4: the lookup
// takes the whole number.
TEST(FlashChips, OnlyTheChipsSizesNameAChip) {
    const struct {
        int mbit;
        FlashType type;
    } cases[] = {{0, FlashType::None},    {4, FlashType::Mbit4}, {16, FlashType::Mbit16},
                 {64, FlashType::Mbit64}, {32, FlashType::None}, {8, FlashType::None},
                 {-4, FlashType::None},   {260, FlashType::None}};
    for (const auto& c : cases) EXPECT_EQ(flashTypeFromMbit(c.mbit), c.type) << c.mbit;
}

TEST(FlashChips, EveryRowAgreesWithItself) {
    for (const FlashChip& chip : kFlashChips) {
        SCOPED_TRACE(mbitOf(chip.type));
        // Compares addresses: the lookup must return the table's own row, not a copy or a
        // neighbour.
        EXPECT_EQ(&flashChip(chip.type), &chip);
        EXPECT_EQ(flashTypeFromMbit(mbitOf(chip.type)), chip.type);
        // For 4 Mbit this is 524288 bytes, which is 32 banks of 16 KiB.
        EXPECT_EQ(chip.bytes, std::int64_t{mbitOf(chip.type)} * 1024 * 1024 / 8);
        EXPECT_EQ(std::int64_t{chip.banks} * 16 * 1024, chip.bytes);
        // The zeros of the None row satisfy the sums above, but not the demand for SRAM banks
        // below.
        if (chip.type == FlashType::None) continue;
        EXPECT_EQ(chip.bytes % chip.eraseUnitBytes, 0);
        EXPECT_GT(chip.sramBanks, 0);
    }
}

TEST(FlashChips, NoChipHasNothing) {
    const FlashChip& none = flashChip(FlashType::None);
    EXPECT_EQ(none.bytes, 0);
    EXPECT_EQ(none.banks, 0);
    EXPECT_EQ(none.sramBanks, 0);
}

}  // namespace
}  // namespace talvik::chips
