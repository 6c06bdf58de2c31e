// The preview's Game Boy on its own: which images it runs on the Doctor GB mapper, what a
// started game sees, where its saves go, and the sound it makes.
#include "play/GameBoy.h"

#include "GameBoy.h"
#include "LaunchFixture.h"
#include "MenuImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace talvik::play {
namespace {

using talvik::menu::test::probeMarker;

// 8 KB: the 131072 bytes of cartridge SRAM are 16 of these banks.
constexpr int kBank = DoctorGbMapper::kSramBankBytes;

// What probe game `id` writes to the first bytes of its save area.
QByteArray probeMarks(int id) {
    QByteArray marks;
    // The order matters: byte 0 of the save holds the marker for bank 1, byte 1 that for bank 2
    // and byte 2 that for bank 0.
    for (int bank : {1, 2, 0}) marks += char(probeMarker(id, bank));
    return marks;
}

QByteArray launchImage() {
    return talvik::menu::test::assembleMultiRom(talvik::menu::test::launchGames(), {});
}

// Returns null when the image is refused. An ASSERT cannot be used in a function that returns a
// value, so callers assert on the result before they use it.
std::unique_ptr<GameBoy> make(const QByteArray& image, Model model = Model::Cgb,
                              const QByteArray& save = {}) {
    QString error;
    auto gameBoy = GameBoy::create(image, model, save, &error);
    EXPECT_TRUE(gameBoy) << error.toStdString();
    return gameBoy;
}

// The key is let go for two frames after being held for two, so that pressing Down twice in a row
// counts as two presses and not one long one.
void press(GameBoy& gameBoy, Key key) {
    gameBoy.setKeys(bitOf(key));
    gameBoy.runFrames(2);
    gameBoy.setKeys(0);
    gameBoy.runFrames(2);
}

// From power-on: the menu, down to game `index`, A, and a few frames of the game.
void startGame(GameBoy& gameBoy, int index) {
    // The menu needs time to come up before it can take keys. For index 2 the whole start takes 30
    // + 2 * 4 + 4 + 10 = 52 frames.
    gameBoy.runFrames(30);
    for (int i = 0; i < index; ++i) press(gameBoy, Key::Down);
    press(gameBoy, Key::A);
    gameBoy.runFrames(10);
}

TEST(Cartridges, MenuImagesRunOnTheMapperAndEverythingElseOnItsOwnController) {
    QByteArray erasedTable = launchImage();
    // Overwrites 0x4000 to 0x7FFF and keeps the image's length. The image must still count as a
    // menu, so recognition may not depend on what stands there.
    erasedTable.replace(0x4000, 0x4000, QByteArray(0x4000, char(0xFF)));
    QByteArray makersMenu = talvik::menu::test::probeGame(0, 1, "Doctor GB Menu", false);
    talvik::test::RomSpec plain;
    plain.title = "TALVIK";  // a title is not the signature
    // Cut to 16 KB and given the letters at 0x30: an image too short for the menu stays plain even
    // with them in place.
    QByteArray shortSigned = talvik::test::makeRom(plain).left(0x4000);
    shortSigned.replace(0x30, 6, "TALVIK");
    const std::vector<std::tuple<const char*, QByteArray, Cartridge>> cases{
        {"a MultiROM", launchImage(), Cartridge::DoctorGb},
        {"a MultiROM with an erased table", erasedTable, Cartridge::DoctorGb},
        {"the maker's menu", makersMenu, Cartridge::DoctorGb},
        {"a game", talvik::test::makeRom(plain), Cartridge::Plain},
        {"less than the menu's 32 KB", shortSigned, Cartridge::Plain},
    };
    for (const auto& [name, image, cartridge] : cases) {
        EXPECT_EQ(cartridgeOf(image), cartridge) << name;
        const auto gameBoy = make(image);
        ASSERT_TRUE(gameBoy) << name;
        EXPECT_EQ(gameBoy->cartridge(), cartridge) << name;
        // mapper() is null for a plain ROM, so code that handles both kinds has to check before
        // reading its state.
        EXPECT_EQ(gameBoy->mapper() != nullptr, cartridge == Cartridge::DoctorGb) << name;
    }
}

TEST(Cartridges, AFileWithoutTheLogoIsNoGameBoyRom) {
    QByteArray image = talvik::test::makeRom({});
    // 0x104 is the first byte of the logo in the cartridge header; one wrong byte is enough to be
    // refused.
    image[0x104] = 0;
    QString error;
    EXPECT_FALSE(GameBoy::create(image, Model::Cgb, {}, &error));
    EXPECT_EQ(error, QStringLiteral("this is not a Game Boy ROM"));
    // 100 bytes end before the logo at 0x104 even begins.
    EXPECT_FALSE(GameBoy::create(QByteArray(100, '\0'), Model::Dmg, {}, &error));
}

// Game 2 of the launch list keeps 32 KB from SRAM bank 12 on: the probe writes what its bank
// windows showed to the first three bytes of its area.
TEST(MultiRomSaves, AStartedGameSavesIntoItsOwnBanksAndTheSaveOutlivesThePower) {
    auto gameBoy = make(launchImage());
    ASSERT_TRUE(gameBoy);
    EXPECT_EQ(gameBoy->title(), QStringLiteral("TALVIK MENU"));
    EXPECT_TRUE(gameBoy->gameSave().isEmpty()) << "the menu has no save area";
    EXPECT_FALSE(gameBoy->hasGameSave());
    startGame(*gameBoy, 2);

    EXPECT_EQ(gameBoy->title(), QStringLiteral("PROBE 2")) << "the header through the mapper";
    // The menu has set these registers for game 2 and locked them before handing over to it.
    const MapperState state = gameBoy->mapper()->state();
    EXPECT_EQ(state.bankOffset, 6);
    EXPECT_EQ(state.romMask, 3);
    EXPECT_EQ(state.sramBank, 12);
    EXPECT_TRUE(state.sramFlag);
    EXPECT_TRUE(state.locked);

    // save() is the SRAM of the whole cartridge, while gameSave() below is the started game's part
    // of it.
    const QByteArray save = gameBoy->save();
    ASSERT_EQ(save.size(), 131072);
    EXPECT_EQ(save.mid(12 * kBank, 3), probeMarks(2));
    // The three marks are the only bytes that are not zero, so a write that strayed into another
    // game's banks would show up here.
    EXPECT_EQ(save.count(char(0)), 131072 - 3) << "nothing outside the game's area";
    // Four banks of 8 KB from bank 12 on: 32768 bytes from offset 98304.
    EXPECT_EQ(gameBoy->gameSave(), save.mid(12 * kBank, 4 * kBank));
    EXPECT_TRUE(gameBoy->hasGameSave());

    // Power-on clears the handover and the lock at once, but the SRAM has to come through
    // unchanged.
    gameBoy->powerCycle();
    EXPECT_FALSE(gameBoy->mapper()->handover());
    EXPECT_FALSE(gameBoy->mapper()->state().locked);
    gameBoy->runFrames(30);
    EXPECT_EQ(gameBoy->title(), QStringLiteral("TALVIK MENU")) << "back in the menu";
    EXPECT_EQ(gameBoy->save(), save);

    // No frame is run here, so the bytes compared come from the save handed to create() and not
    // from a game that wrote them again.
    const auto nextRun = make(launchImage(), Model::Cgb, save);
    ASSERT_TRUE(nextRun);
    EXPECT_EQ(nextRun->save(), save) << "the kept SRAM is the cartridge's from the start";
}

TEST(MultiRomSaves, AGameWithoutSramHasNoSaveArea) {
    auto gameBoy = make(launchImage());
    ASSERT_TRUE(gameBoy);
    startGame(*gameBoy, 0);
    EXPECT_EQ(gameBoy->title(), QStringLiteral("PROBE 0"));
    // With the flag off the mapper drops the game's SRAM writes. The probe still makes them, which
    // is why the whole SRAM is compared with zeros below.
    EXPECT_FALSE(gameBoy->mapper()->state().sramFlag);
    EXPECT_TRUE(gameBoy->gameSave().isEmpty());
    EXPECT_FALSE(gameBoy->hasGameSave());
    EXPECT_EQ(gameBoy->save(), QByteArray(131072, '\0')) << "its writes reached no SRAM";
}

TEST(PlainRoms, RunOnTheirOwnControllerWithTheSaveTheirHeaderAsksFor) {
    const QByteArray rom = talvik::menu::test::probeGame(5, 4, "ON ITS OWN", false);
    auto gameBoy = make(rom, Model::Dmg);
    ASSERT_TRUE(gameBoy);
    gameBoy->runFrames(5);
    EXPECT_EQ(gameBoy->title(), QStringLiteral("ON ITS OWN"));
    const QByteArray save = gameBoy->save();
    ASSERT_EQ(save.size(), 32768) << "RAM size code 3";
    EXPECT_EQ(save.left(3), probeMarks(5));
    // A plain ROM has its save memory to itself, so the game's save and the cartridge's save are
    // the same bytes.
    EXPECT_EQ(gameBoy->gameSave(), save);
    EXPECT_TRUE(gameBoy->hasGameSave());

    gameBoy->powerCycle();
    EXPECT_EQ(gameBoy->save(), save);
    QByteArray kept = save;
    // The probe leaves its marks in the first three bytes, so a changed byte 100 can come only
    // from the save passed in.
    kept[100] = 'k';
    const auto nextRun = make(rom, Model::Dmg, kept);
    ASSERT_TRUE(nextRun);
    EXPECT_EQ(nextRun->save(), kept);
}

TEST(Sound, ComesAtTheRateAskedFor) {
    auto gameBoy = make(launchImage());
    ASSERT_TRUE(gameBoy);
    gameBoy->setAudioRate(48000);
    // Two 16-bit values for each stereo sample. A frame makes about 804 samples at 48000 Hz, so
    // room for 4096 empties the queue each time.
    std::vector<std::int16_t> buffer(2 * 4096);
    int total = 0;
    for (int frame = 0; frame < 600; ++frame) {
        gameBoy->runFrame();
        total += gameBoy->readAudio(buffer.data(), 4096);
    }
    // 600 frames last about 10.05 s, which makes some 482190 samples, give or take 4822.
    const double seconds = 600 / GameBoy::kFramesPerSecond;
    EXPECT_NEAR(total, 48000 * seconds, 48000 * seconds * 0.01);
    // A power cycle keeps the rate.
    gameBoy->powerCycle();
    total = 0;
    for (int frame = 0; frame < 60; ++frame) {
        gameBoy->runFrame();
        total += gameBoy->readAudio(buffer.data(), 4096);
    }
    // About 48219 samples expected, give or take 960; the margin is wider in proportion because
    // the run is short.
    EXPECT_NEAR(total, 48000 * 60 / GameBoy::kFramesPerSecond, 48000 * 0.02);
}

}  // namespace
}  // namespace talvik::play
