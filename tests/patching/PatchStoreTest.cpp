/*
 * Checks the patch table in memory: the ID counter, the entries, and the two link lists for
 * offered and switched-on patches. createPatch takes an ID from the counter and adds an entry and
 * an offered link; removing a link leaves the entry, which keeps the ID taken. Entries added by
 * appendEntry bring their own IDs, so the counter has to be raised above them before new patches
 * are created.
 */
#include "patching/PatchStore.h"

#include <gtest/gtest.h>
#include <limits>

using namespace talvik::patching;

namespace {

// The counter holds the next ID to hand out, not the last one: after two calls it stands at
// -2147483645. The start value is one above the lowest 32-bit number.
TEST(PatchStoreCounter, StartsAtTheDefaultPatternAndCountsUp) {
    PatchStore store;
    EXPECT_EQ(store.patchId(), static_cast<std::int32_t>(0x80000001u));
    EXPECT_EQ(store.takeNextId(), QStringLiteral("-2147483647"));
    EXPECT_EQ(store.takeNextId(), QStringLiteral("-2147483646"));
    EXPECT_EQ(store.patchId(), -2147483645);
}

TEST(PatchStoreCounter, DeletedPatchKeepsItsIdOutOfCirculation) {
    PatchStore store;
    const QString first = store.createPatch(QStringLiteral("A30F5B"), kKindGameGenie);
    store.removeFirstOffered(first);
    const QString second = store.createPatch(QStringLiteral("A30F5B"), kKindGameGenie);
    EXPECT_NE(first, second);
    ASSERT_EQ(store.entries().size(), 2u);
    EXPECT_EQ(store.offeredLinks(), (std::vector<PatchLink>{{"A30F5B", second}}));
}

TEST(PatchStoreCounter, CreatedPatchIsOfferedSwitchedOffAndNamedNewPatch) {
    PatchStore store;
    const QString id = store.createPatch(QStringLiteral("0102AB"), kKindIps);
    EXPECT_EQ(store.entries().back(), (PatchEntry{id, "New Patch", "IPS", ""}));
    EXPECT_EQ(store.offeredLinks(), (std::vector<PatchLink>{{"0102AB", id}}));
    EXPECT_TRUE(store.enabledLinks().empty());
}

struct RaiseCase {
    const char* name;
    std::vector<QString> ids;
    std::int32_t counterBefore;
    // One more than the highest numeric ID, or counterBefore if that is already larger or the
    // increment would overflow.
    std::int32_t counterAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RaiseCase& c, std::ostream* os) {
    *os << c.name;
}

class PatchStoreRaise : public ::testing::TestWithParam<RaiseCase> {};

TEST_P(PatchStoreRaise, MovesTheCounterPastLoadedIds) {
    const RaiseCase& c = GetParam();
    PatchStore store;
    for (const QString& id : c.ids) store.appendEntry({id, "d", "Game Genie", ""});
    // Set after the entries are in, so that the case alone decides where the counter starts.
    store.setPatchId(c.counterBefore);
    store.raiseCounterAboveLoadedIds();
    EXPECT_EQ(store.patchId(), c.counterAfter);
}

TEST(PatchStoreCounter, HighestNumericIdSkipsTextAndCountsNegatives) {
    PatchStore store;
    EXPECT_FALSE(store.highestNumericId().has_value());
    // Spaces around a number are ignored, and the result comes back without them. The text and the
    // number too large for 32 bits are skipped, which leaves -7 as the highest of three.
    for (const char* id : {"-2147483640", " -7 ", "abc", "-2147483647", "99999999999"})
        store.appendEntry({id, "d", "Game Genie", ""});
    EXPECT_EQ(store.highestNumericId(), QStringLiteral("-7"));
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// In LastIdAhead the highest ID is -5, so the counter moves to -4. With kMax there is no next
// number, so the counter stays at 7 instead of wrapping to a negative one. The case names become
// parts of test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatchStoreRaise,
    ::testing::Values(
        RaiseCase{"EmptyTable", {}, kFirstPatchId, kFirstPatchId},
        RaiseCase{"LastIdAhead", {"-2147483647", "-5"}, kFirstPatchId, -4},
        RaiseCase{"CounterAlreadyAhead", {"-5"}, 100, 100},
        RaiseCase{"NonNumericLastIdLeavesCounter", {"abc"}, kFirstPatchId, kFirstPatchId},
        // A reset counter must not hand out an ID that an earlier entry still holds.
        RaiseCase{"EarlierEntryHoldsTheHighestId", {"12", "3", "x"}, kFirstPatchId, 13},
        RaiseCase{"HighestPossibleIdDoesNotWrap", {QString::number(kMax)}, 7, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PatchStoreLinks, RemoveTouchesOnlyTheFirstLinkWithTheId) {
    PatchStore store;
    store.appendEnabled("AAAAAA", "1");
    store.appendEnabled("BBBBBB", "1");
    store.appendEnabled("AAAAAA", "2");
    // Removal goes by ID alone, whatever the ROM key: the link under AAAAAA goes and the one under
    // BBBBBB stays.
    EXPECT_TRUE(store.removeFirstEnabled("1"));
    EXPECT_EQ(store.enabledLinks(), (std::vector<PatchLink>{{"BBBBBB", "1"}, {"AAAAAA", "2"}}));
    EXPECT_FALSE(store.removeFirstEnabled("9"));
    EXPECT_FALSE(store.removeFirstOffered("1"));
}

TEST(PatchStoreLinks, EnabledIdsForKeyIgnoreCaseAndKeepOrder) {
    PatchStore store;
    store.appendEnabled("a30f5b", "7");
    store.appendEnabled("FFFFFF", "8");
    store.appendEnabled("A30F5B", "3");
    EXPECT_EQ(store.enabledIdsFor("A30F5B"), (std::vector<QString>{"7", "3"}));
    store.clearEnabled();
    EXPECT_TRUE(store.enabledIdsFor("A30F5B").empty());
}

TEST(PatchStoreTable, LooksUpTheFirstEntryWithTheId) {
    PatchStore store;
    store.appendEntry({"5", "first", "Game Genie", "3E8-4AF"});
    // appendEntry accepts an ID that is already in the table; the later entry is stored but a
    // lookup by ID doesn't reach it.
    store.appendEntry({"5", "second", "IPS", "x.ips"});
    ASSERT_NE(store.findEntry("5"), nullptr);
    EXPECT_EQ(store.findEntry("5")->description, QStringLiteral("first"));
    EXPECT_EQ(store.findEntry("6"), nullptr);
}

}  // namespace
