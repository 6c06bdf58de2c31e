// talvik-cli play through the built program: a list of corpus games played without a window.
#include "library/GbHeader.h"
#include "multirom/HeadlessComposer.h"
#include "multirom/TmrList.h"
#include "patching/PatchStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstring>

namespace talvik::play {
namespace {

using talvik::test::CliRun;

// The order counts: the tests below take index 1 as the second game, which one press of Down in
// the menu reaches.
const QStringList kCorpusGames{"pog8.gb", "aevilia.gbc", "geometrix.gbc", "heirs of nyx.gb"};

// Output that is not JSON gives an empty object, so the checks on its fields fail instead of
// crashing.
QJsonObject jsonOf(const CliRun& run) {
    return QJsonDocument::fromJson(run.out).object();
}

// The picture's pixels as RGB triples; empty when the file is no PNG of that size.
std::vector<std::uint8_t> readPng(const QString& path, unsigned width, unsigned height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.toLocal8Bit().constData())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    // Checked after decoding, so a picture of another size also comes back empty and the caller
    // needs one test for every failure.
    if (image.width != width || image.height != height) return {};
    return rgb;
}

class PlayCommand : public ::testing::Test {
protected:
    // Each test has its own home folder inside the temporary one, so settings and saves do not
    // carry over from one test to the next.
    QString home() const { return dir.filePath("home"); }
    CliRun play(const QStringList& args) {
        return talvik::test::runTalvikCli(QStringList{"--home", home(), "play"} + args);
    }
    // A list of the corpus games, saved as the window saves it.
    QString corpusList() {
        multirom::HeadlessComposer composer;
        for (const QString& name : kCorpusGames)
            EXPECT_TRUE(composer.list().AddFile(talvik::test::sharedRom(name), true))
                << name.toStdString();
        const QString path = dir.filePath("corpus.tmr");
        // Saving a list asks for the patches of its games; an empty store stands for none.
        patching::PatchStore noPatches;
        EXPECT_TRUE(
            multirom::SaveTmrListTo(path, composer.list().entries(), noPatches, composer.log()));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(PlayCommand, ACorpusListReachesTheMenuAndStartsGameTwo) {
    TALVIK_REQUIRE_CORPUS();
    const QString list = corpusList();
    // The layout command tells where each game lands in the image. Its answer is the expected
    // value for the mapper registers after the start, so no bank numbers are fixed here.
    const CliRun layout = talvik::test::runTalvikCli({"--home", home(), "layout", "--json", list});
    ASSERT_EQ(layout.exitCode, 0) << layout.errText().toStdString();
    const QJsonObject second = QJsonDocument::fromJson(layout.out)["games"].toArray()[1].toObject();

    const QString menuShot = dir.filePath("menu.png");
    // Only waits, so the picture and the mapper are those of the menu before any game was chosen:
    // the mapper is not locked yet.
    const CliRun menu = play({list, "--keys", "wait:60", "--json", "--screenshot", menuShot});
    ASSERT_EQ(menu.exitCode, 0) << menu.errText().toStdString();
    EXPECT_EQ(jsonOf(menu)["title"].toString(), "TALVIK MENU");
    EXPECT_EQ(jsonOf(menu)["cartridge"].toString(), "multirom");
    EXPECT_FALSE(jsonOf(menu)["mapper"].toObject()["locked"].toBool());

    const QString gameShot = dir.filePath("game.png");
    // The same wait, then Down to the second game and A to start it, with 300 frames for the game
    // to draw something.
    const CliRun game =
        play({list, "--keys", "wait:60,down,a,wait:300", "--json", "--screenshot", gameShot});
    ASSERT_EQ(game.exitCode, 0) << game.errText().toStdString();
    const QJsonObject json = jsonOf(game);
    // The first 0x150 bytes hold the whole cartridge header, so the title is read from the game's
    // own file and compared with the one seen through the mapper.
    const QString title =
        library::DecodeHeader(
            talvik::test::readFile(talvik::test::sharedRom(kCorpusGames[1])).left(0x150))
            .Title.trimmed();
    EXPECT_EQ(json["title"].toString(), title) << game.outText().toStdString();
    // 60 waited, 2 + 2 for Down, 2 + 2 for A and 300 waited.
    EXPECT_EQ(json["frames"].toInt(), 368);
    EXPECT_EQ(json["model"].toString(), "cgb");
    const QJsonObject mapper = json["mapper"].toObject();
    EXPECT_EQ(mapper["bankOffset"].toInt(), second["startUnit"].toInt());
    EXPECT_EQ(mapper["romMask"].toInt(), second["sizeMask"].toInt());
    // A null sramByte in the layout means the game was given no SRAM, and the menu must then leave
    // the flag off.
    EXPECT_EQ(mapper["sramFlag"].toBool(), !second["sramByte"].isNull());
    EXPECT_TRUE(mapper["locked"].toBool());

    // The screenshot has the screen's own size of 160 by 144, not enlarged.
    const auto menuPixels = readPng(menuShot, 160, 144);
    const auto gamePixels = readPng(gameShot, 160, 144);
    ASSERT_FALSE(menuPixels.empty());
    ASSERT_FALSE(gamePixels.empty());
    EXPECT_NE(menuPixels, gamePixels);
    // Compares the 69120 colour bytes with the first one: if they were all alike, the picture
    // would be a blank white, grey or black.
    EXPECT_NE(std::count(gamePixels.begin(), gamePixels.end(), gamePixels[0]),
              std::ptrdiff_t(gamePixels.size()))
        << "the game drew something";
}

TEST_F(PlayCommand, ARomThatIsNoMultiRomRunsOnItsOwn) {
    TALVIK_REQUIRE_CORPUS();
    const CliRun run = play(
        {talvik::test::sharedRom("geometrix.gbc"), "--model", "dmg", "--frames", "120", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QJsonObject json = jsonOf(run);
    EXPECT_EQ(json["title"].toString(), "GEOMETRIX");
    EXPECT_EQ(json["cartridge"].toString(), "plain");
    EXPECT_EQ(json["model"].toString(), "dmg");
    EXPECT_TRUE(json["mapper"].isNull());
    EXPECT_EQ(json["frames"].toInt(), 120);

    // Without --frames or --keys the game runs 60 frames, and without --json the report is plain
    // text that must match to the letter.
    const CliRun text = play({talvik::test::sharedRom("geometrix.gbc")});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.outText(),
              "Title:  GEOMETRIX\nMapper: none (a plain ROM on its own controller)\n"
              "Frames: 60\n");
}

TEST_F(PlayCommand, BadInputIsRefusedWithAReason) {
    const QString notRom = dir.filePath("notes.txt");
    // Longer than the 32 KB of the smallest ROM, so it is refused for what it contains and not for
    // its length.
    talvik::test::writeFile(notRom, QByteArray(40000, 'x'));
    const CliRun refused = play({notRom});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errText().contains("this is not a Game Boy ROM"))
        << refused.errText().toStdString();
    // A missing file ends with 1 whether its name points to an image or to a list.
    EXPECT_EQ(play({dir.filePath("missing.gbc")}).exitCode, 1);
    EXPECT_EQ(play({dir.filePath("missing.tmr")}).exitCode, 1);

    const QString rom = dir.filePath("game.gb");
    // A good ROM, so that the command line is the one thing wrong in the cases that follow. Those
    // end with exit code 2, while input that cannot be played ends with 1.
    talvik::test::writeFile(rom, talvik::test::makeRom({}));
    const std::vector<std::pair<QStringList, const char*>> usage{
        {{rom, "--keys", "wait:60,jump"}, "'jump' is not a key press or wait"},
        {{rom, "--model", "sgb"}, "--model takes cgb or dmg"},
        {{rom, "--frames", "-1"}, "--frames takes a number of frames"},
        {{rom, "--colour"}, "unknown or incomplete option"},
        {{}, "no list or image given"},
    };
    for (const auto& [args, message] : usage) {
        const CliRun run = play(args);
        EXPECT_EQ(run.exitCode, 2) << message;
        EXPECT_TRUE(run.errText().contains(QLatin1String(message))) << run.errText().toStdString();
    }
}

}  // namespace
}  // namespace talvik::play
