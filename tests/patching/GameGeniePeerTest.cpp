// Cross-checks our Game Genie decoder against the one in libmgba's Game Boy cheats.
#include "patching/GameGenie.h"

#include <mgba/flags.h>

#include <mgba/core/cheats.h>
#include <mgba/internal/gb/cheats.h>

#include <gtest/gtest.h>
#include <QString>
#include <memory>
#include <optional>
#include <random>

using namespace talvik::patching;

namespace {

// The device comes from a C library, so the unique_ptr has to release it with that library's own
// function and not with delete.
struct DeviceDeleter {
    void operator()(mCheatDevice* device) const { mCheatDeviceDestroy(device); }
};

// What libmgba makes of one code: the single ROM patch it would install.
std::optional<GameGenieCode> decodeWithPeer(mCheatDevice& device, const QByteArray& code) {
    mCheatSet* set = device.createSet(&device, "peer");
    std::optional<GameGenieCode> decoded;
    // A line that libmgba refuses, or that gives any number of patches other than one, leaves the
    // result empty.
    if (set->addLine(set, code.constData(), GB_CHEAT_GAME_GENIE) &&
        mCheatPatchListSize(&set->romPatches) == 1) {
        const mCheatPatch* patch = mCheatPatchListGetConstPointer(&set->romPatches, 0);
        // The compare byte is set to 0 when the patch has no check, so both decoders can be
        // compared field by field.
        decoded = GameGenieCode{static_cast<std::uint8_t>(patch->value),
                                static_cast<std::uint16_t>(patch->address), patch->check,
                                static_cast<std::uint8_t>(patch->check ? patch->checkValue : 0)};
    }
    // The set is not added to the device here, so it is released here. The patch points into it,
    // which is why its values are copied out first.
    mCheatSetDeinit(set);
    return decoded;
}

QByteArray randomCode(std::mt19937& random, bool withCompare) {
    static const char kDigits[] = "0123456789ABCDEFabcdef";
    // The size includes the terminating zero and the range includes its upper end, so 23 - 2 = 21
    // is the index of the last digit.
    std::uniform_int_distribution<int> pick(0, sizeof kDigits - 2);
    QByteArray code;
    // Positions count from 1: seven characters make "ddd-ddd" and eleven make "ddd-ddd-ddd".
    for (int position = 1; position <= (withCompare ? 11 : 7); ++position)
        code.append(position == 4 || position == 8 ? '-' : kDigits[pick(random)]);
    return code;
}

TEST(GameGeniePeer, AgreesWithLibmgbaOnEveryCodeWeAccept) {
    std::unique_ptr<mCheatDevice, DeviceDeleter> device(GBCheatDeviceCreate());
    ASSERT_TRUE(device);
    // A fixed seed makes a failing code turn up again on the next run.
    std::mt19937 random(20261220);
    int compared = 0;
    int withCompare = 0;
    for (int i = 0; i < 200000; ++i) {
        // Odd rounds build the long form with a compare byte, so 100000 codes of each form are
        // tried.
        const QByteArray code = randomCode(random, i % 2 == 1);
        const GameGenieDecoding ours = DecodeGameGenie(QString::fromLatin1(code));
        if (ours.result != GameGenieResult::Valid) continue;
        const std::optional<GameGenieCode> peer = decodeWithPeer(*device, code);
        ASSERT_TRUE(peer.has_value()) << code.constData();
        EXPECT_EQ(ours.code->value, peer->value) << code.constData();
        EXPECT_EQ(ours.code->address, peer->address) << code.constData();
        EXPECT_EQ(ours.code->hasCompare, peer->hasCompare) << code.constData();
        EXPECT_EQ(ours.code->compare, peer->compare) << code.constData();
        ++compared;
        withCompare += ours.code->hasCompare ? 1 : 0;
    }
    // Half of the addresses and half of the checks pass, so both forms are well represented.
    EXPECT_GT(compared, 70000);
    // Refused codes are skipped above, so without these floors a decoder that refused everything
    // would pass.
    EXPECT_GT(withCompare, 20000);
}

}  // namespace
