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
        const auto slash = entry.find('/');
        needs.push_back({QString::fromStdString(entry.substr(0, slash)),
                         QString::fromStdString(entry.substr(slash + 1))});
    }
    return needs;
}

std::vector<std::string> Repeat(const std::string& entry, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), entry);
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct AllocationCase {
    const char* name;
    std::vector<std::string> entries;
    std::vector<int> banks;  // empty: not checked
    std::vector<int> kinds;  // empty: not checked
    bool accepted;
    int banksUsed;
};

void PrintTo(const AllocationCase& c, std::ostream* os) {
    *os << c.name;
}

class AllocateSramCases : public testing::TestWithParam<AllocationCase> {};

TEST_P(AllocateSramCases, BanksAcceptanceAndCount) {
    const AllocationCase& c = GetParam();
    const auto needs = Needs(c.entries);
    const SramLayout layout = AllocateSram(needs);
    ASSERT_EQ(layout.slots.size(), needs.size());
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
    EXPECT_EQ(SramBanksUsed(needs), c.banksUsed);
}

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
                       17},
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
                       17},
        AllocationCase{"OwnLargeAreaReachingIntoCommonArea",
                       {"256/No", "256/No", "64/No", "256/No", "256/Yes"},
                       {},
                       {},
                       false,
                       17},
        AllocationCase{"SeventeenOwnWithoutSharing",
                       Repeat("64/No", 17),
                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                       {},
                       true,
                       17},
        AllocationCase{"EmptyShareCellIsOwn", {"64/", "256/", "0/"}, {0, 1, 5}, {1, 2, 0}, true, 5},
        AllocationCase{"HugeSramGetsNoBank", {"1024/No", "64/No"}, {0, 0}, {0, 1}, true, 1},
        AllocationCase{"SharedHugeGameMakesCommonAreaExist",
                       Join(Repeat("64/No", 16), {"1024/Yes"}),
                       {},
                       {},
                       false,
                       17},
        AllocationCase{"SharedHugeGameCountsItsCommonBank",
                       {"1024/Yes", "64/No", "256/No"},
                       {15, 0, 1},
                       {0, 1, 2},
                       true,
                       6},
        AllocationCase{"SharedHugeGameBesideLargeSharedGame",
                       {"1024/Yes", "256/yes", "64/No"},
                       {12, 12, 0},
                       {0, 2, 1},
                       true,
                       5},
        AllocationCase{"EmptyListIsRefused", {}, {}, {}, false, 0}),
    [](const testing::TestParamInfo<AllocationCase>& info) { return info.param.name; });

}  // namespace
}  // namespace talvik::multirom
