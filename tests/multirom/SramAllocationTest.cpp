/*
 * Checks how games are given SRAM banks on a cartridge. Each case lists its games as short texts,
 * which Needs() turns into the input of AllocateSram(); the test then compares banks, area kinds,
 * lost saves and acceptance, and checks the demand counted by SramBanksUsed(). Own areas are
 * packed upwards from bank 0 in list order, while sharing games use one common area at the top of
 * the cartridge. The cases probe where the two meet, on 16 banks and on 4.
 */
#include "multirom/SramAllocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvik::multirom {
namespace {

// "64/No" is a 64-kbit game marked "No"; "256/" has an empty "Share" cell.
std::vector<SramNeed> Needs(const std::vector<std::string>& entries) {
    std::vector<SramNeed> needs;
    for (const std::string& entry : entries) {
        // Every entry needs a slash. Without one, find() returns npos, npos + 1 wraps to 0, and
        // the whole text would land in both cells.
        const auto slash = entry.find('/');
        needs.push_back({QString::fromStdString(entry.substr(0, slash)),
                         QString::fromStdString(entry.substr(slash + 1))});
    }
    return needs;
}

std::vector<std::string> Repeat(const std::string& entry, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), entry);
}

// The first list is taken by value, so it can be extended and returned without touching the
// caller's.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct AllocationCase {
    const char* name;
    std::vector<std::string> entries;
    // First bank of each entry, in list order. Entries without an area have a value here too: "0/"
    // after five used banks shows 5, the next free one.
    std::vector<int> banks;  // empty: not checked
    // The numeric slot kind: the cases expect 1 for 64 kbit, 2 for 256 kbit and 0 for an entry
    // that gets no area.
    std::vector<int> kinds;  // empty: not checked
    // False when an own area runs into the common area, and for an empty list. Running past the
    // last bank without sharing leaves it true and shows up in the losses alone.
    bool accepted;
    // Banks the list asks for, which may exceed what the cartridge has; the common area counts
    // once, however many games share it.
    int banksUsed;
    // One character per entry: '.' keeps its save, 'A' gets no area, 'R' finds no room on the
    // cartridge. Empty: every entry keeps its save.
    std::string losses = {};
    // Initialisation is by position, so a case that sets this must also write the losses, as "" if
    // there are none.
    int cartBanks = kSramBanks;
};

// Turns the losses into the notation of the cases, so a mismatch prints as two short strings that
// line up by entry.
std::string LossesOf(const SramLayout& layout) {
    std::string text;
    for (const SaveLoss loss : layout.losses)
        text += loss == SaveLoss::NoArea ? 'A' : loss == SaveLoss::NoRoom ? 'R' : '.';
    return text;
}

void PrintTo(const AllocationCase& c, std::ostream* os) {
    *os << c.name;
}

class AllocateSramCases : public testing::TestWithParam<AllocationCase> {};

TEST_P(AllocateSramCases, BanksAcceptanceAndCount) {
    const AllocationCase& c = GetParam();
    const auto needs = Needs(c.entries);
    const SramLayout layout = AllocateSram(needs, c.cartBanks);
    // Stops the test here on a mismatch, because the comparisons below pair slots with entries by
    // position.
    ASSERT_EQ(layout.slots.size(), needs.size());
    // An empty expectation stands for one dot per entry, which also fits the empty list.
    EXPECT_EQ(LossesOf(layout), c.losses.empty() ? std::string(needs.size(), '.') : c.losses);
    if (!c.banks.empty()) {
        std::vector<int> banks;
        for (const SramSlot& slot : layout.slots) banks.push_back(slot.bank);
        EXPECT_EQ(banks, c.banks);
    }
    if (!c.kinds.empty()) {
        std::vector<int> kinds;
        for (const SramSlot& slot : layout.slots) kinds.push_back(static_cast<int>(slot.kind));
        EXPECT_EQ(kinds, c.kinds);
    }
    EXPECT_EQ(layout.accepted, c.accepted);
    // Takes the needs alone, without the cartridge size, so the same list gives the same count on
    // 16 banks and on 4.
    EXPECT_EQ(SramBanksUsed(needs), c.banksUsed);
}

// The common area has 1 bank, or 4 once a 256 kbit game shares it: bank 15 or 12 to 15 on 16
// banks, bank 3 or 0 to 3 on a 4 Mbit card. In OwnLargeAreaReachingIntoCommonArea own games take 0
// to 3, 4 to 7 and 8, so the last one needs 9 to 12 and hits bank 12; the demand is 13 + 4 = 17. A
// 1024 kbit game gets no area and takes no bank itself, but if it shares, it still makes the
// common area exist and count.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AllocateSramCases,
    testing::Values(
        AllocationCase{
            "PackedWithoutAlignment", {"64/No", "256/No", "64/No"}, {0, 1, 5}, {1, 2, 1}, true, 6},
        AllocationCase{"TwoSharedSmallGamesUseBank15",
                       Join({"64/Yes", "64/No", "64/yes", "256/No"}, Repeat("64/No", 9)),
                       {15, 0, 15, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13},
                       {},
                       true,
                       15},
        AllocationCase{"OwnBanksUpTo14BesideSmallCommonArea",
                       Join(Repeat("64/No", 15), {"64/Yes"}),
                       {},
                       {},
                       true,
                       16},
        AllocationCase{"OwnBank15CollidesWithSmallCommonArea",
                       Join(Repeat("64/No", 16), {"64/Yes"}),
                       {},
                       {},
                       false,
                       17,
                       std::string(15, '.') + "R."},
        AllocationCase{
            "LargeSharedFirst", {"256/Yes", "64/Yes", "256/No"}, {12, 12, 0}, {2, 1, 2}, true, 8},
        AllocationCase{
            "LargeSharedSecond", {"64/Yes", "256/Yes", "256/No"}, {12, 12, 0}, {1, 2, 2}, true, 8},
        AllocationCase{"OwnBanks0To11BesideLargeCommonArea",
                       {"256/No", "256/No", "256/No", "256/Yes"},
                       {0, 4, 8, 12},
                       {},
                       true,
                       16},
        AllocationCase{"OneMoreOwnGameReachesLargeCommonArea",
                       {"256/No", "256/No", "256/No", "256/Yes", "64/No"},
                       {},
                       {},
                       false,
                       17,
                       "....R"},
        AllocationCase{"OwnLargeAreaReachingIntoCommonArea",
                       {"256/No", "256/No", "64/No", "256/No", "256/Yes"},
                       {},
                       {},
                       false,
                       17,
                       "...R."},
        AllocationCase{"SeventeenOwnWithoutSharing",
                       Repeat("64/No", 17),
                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                       {},
                       true,
                       17,
                       std::string(16, '.') + "R"},
        AllocationCase{"EmptyShareCellIsOwn", {"64/", "256/", "0/"}, {0, 1, 5}, {1, 2, 0}, true, 5},
        AllocationCase{"HugeSramGetsNoBank", {"1024/No", "64/No"}, {0, 0}, {0, 1}, true, 1, "A."},
        AllocationCase{"SharedHugeGameMakesCommonAreaExist",
                       Join(Repeat("64/No", 16), {"1024/Yes"}),
                       {},
                       {},
                       false,
                       17,
                       std::string(15, '.') + "RA"},
        AllocationCase{"SharedHugeGameCountsItsCommonBank",
                       {"1024/Yes", "64/No", "256/No"},
                       {15, 0, 1},
                       {0, 1, 2},
                       true,
                       6,
                       "A.."},
        AllocationCase{"SharedHugeGameBesideLargeSharedGame",
                       {"1024/Yes", "256/yes", "64/No"},
                       {12, 12, 0},
                       {0, 2, 1},
                       true,
                       5,
                       "A.."},
        // It takes no bank, so it cannot collide with the common area.
        AllocationCase{"HugeGameMarkedNoAfterAFullOwnArea",
                       Join(Repeat("64/No", 15), {"64/Yes", "1024/No"}),
                       {},
                       {},
                       true,
                       16,
                       std::string(16, '.') + "A"},
        AllocationCase{"EmptyListIsRefused", {}, {}, {}, false, 0},
        // A 4 MBit card serves banks 0 to 3: the common area moves to their top.
        AllocationCase{"FourMbitOwnBanks0To3",
                       Repeat("64/No", 4),
                       {0, 1, 2, 3},
                       {},
                       true,
                       4,
                       "",
                       kSramBanks4Mbit},
        AllocationCase{"FourMbitFifthOwnBankHasNoRoom",
                       Repeat("64/No", 5),
                       {0, 1, 2, 3, 4},
                       {},
                       true,
                       5,
                       "....R",
                       kSramBanks4Mbit},
        AllocationCase{"FourMbitSmallCommonAreaAtBank3",
                       {"64/No", "64/Yes", "64/No", "64/No", "64/yes"},
                       {0, 3, 1, 2, 3},
                       {},
                       true,
                       4,
                       "",
                       kSramBanks4Mbit},
        AllocationCase{"FourMbitLargeCommonAreaTakesAllFour",
                       {"64/Yes", "256/Yes", "0/"},
                       {0, 0, 0},
                       {1, 2, 0},
                       true,
                       4,
                       "",
                       kSramBanks4Mbit},
        AllocationCase{"FourMbitOwnGameBesideLargeCommonArea",
                       {"256/Yes", "64/No"},
                       {0, 0},
                       {},
                       false,
                       5,
                       ".R",
                       kSramBanks4Mbit},
        AllocationCase{"FourMbitOwnLargeAreaReachingIntoSmallCommonArea",
                       {"64/No", "256/No", "64/Yes"},
                       {0, 1, 3},
                       {},
                       false,
                       6,
                       ".R.",
                       kSramBanks4Mbit},
        AllocationCase{"FourMbitHugeGameAfterAFullOwnArea",
                       {"64/No", "64/No", "64/No", "64/Yes", "1024/No"},
                       {0, 1, 2, 3, 3},
                       {},
                       true,
                       4,
                       "....A",
                       kSramBanks4Mbit}),
    [](const testing::TestParamInfo<AllocationCase>& info) { return info.param.name; });

TEST(SramBanksOfCart, FourMbitCardServesFourBanks) {
    EXPECT_EQ(SramBanksOfCart(4), 4);
    // 0 gives the full 16 banks, so without a known cartridge size a list is not judged by the
    // small limit.
    for (const int mbit : {0, 16, 64}) EXPECT_EQ(SramBanksOfCart(mbit), 16) << mbit;
}

}  // namespace
}  // namespace talvik::multirom
