// A save made in the preview, exported, against the file the SRAM tab saves from a cartridge
// that holds the same image and the same SRAM.
#include "play/SaveExport.h"

#include "MenuImage.h"
#include "SramBench.h"
#include "multirom/HeadlessComposer.h"
#include "multirom/ListFileCommands.h"
#include "play/GameBoy.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace talvik::play {
namespace {

using talvik::menu::test::probeMarker;
using talvik::test::readFile;

constexpr int kBank = DoctorGbMapper::kSramBankBytes;

// A probe game whose header asks for `ramSize` (0 none, 2 8 KB, 3 32 KB).
QString writeProbe(const QTemporaryDir& dir, int id, quint8 ramSize) {
    QByteArray rom = talvik::menu::test::probeGame(id, 1, "SAVER " + QByteArray::number(id), false);
    // 0x149 is the RAM size in the header, which the header checksum covers, so the checksums are
    // redone after the change.
    rom[0x149] = char(ramSize);
    talvik::test::fixChecksums(rom);
    const QString path = dir.filePath(QStringLiteral("probe%1.gb").arg(id));
    talvik::test::writeFile(path, rom);
    return path;
}

// Builds one MultiROM from three probe games, the first without save memory, and plays it from
// power-on in each test.
class PreviewSaveExport : public ::testing::Test {
protected:
    void SetUp() override {
        multirom::HeadlessComposer composer;
        for (const auto& [id, ramSize] :
             std::vector<std::pair<int, quint8>>{{1, 0}, {2, 2}, {3, 3}})
            ASSERT_TRUE(composer.list().AddFile(writeProbe(dir, id, ramSize), false));
        ASSERT_TRUE(
            multirom::BuildMultiRomInMemory(composer.list(), multirom::MenuSettings{},
                                            QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"), image)
                .written());
    }

    // Powers on with `save`, starts game `index` of the menu and lets it write its save.
    std::unique_ptr<GameBoy> play(int index, const QByteArray& save) {
        QString error;
        auto gameBoy = GameBoy::create(image, Model::Cgb, save, &error);
        EXPECT_TRUE(gameBoy) << error.toStdString();
        if (!gameBoy) return nullptr;
        gameBoy->runFrames(30);
        // Presses Down index times and then A. For index 1 that is Down, A; for -1 the loop does
        // not run and the menu stays on.
        for (int i = 0; i <= index; ++i) {
            gameBoy->setKeys(bitOf(i < index ? Key::Down : Key::A));
            gameBoy->runFrames(2);
            gameBoy->setKeys(0);
            gameBoy->runFrames(2);
        }
        gameBoy->runFrames(10);
        return gameBoy;
    }

    QTemporaryDir dir;
    QByteArray image;
};

TEST_F(PreviewSaveExport, IsByteForByteWhatTheSramTabSavesFromTheCartridge) {
    // Game 2 (8 KB) gets SRAM bank 0, game 3 (32 KB) banks 1 to 4.
    struct Case {
        // Index counts from 0 in the menu, while id is the probe's own number, which is in its
        // title and its markers.
        int index;
        int id;
        int firstBank;
        int banks;
        int sramRow;  // its row in the SRAM tab's grid
    };
    // Carried from one game to the next, so the second is played on a cartridge that already holds
    // the first one's save.
    QByteArray save;
    for (const Case& c : {Case{1, 2, 0, 1, 1}, Case{2, 3, 1, 4, 2}}) {
        SCOPED_TRACE(c.id);
        const auto gameBoy = play(c.index, save);
        ASSERT_TRUE(gameBoy);
        ASSERT_EQ(gameBoy->title(), QStringLiteral("SAVER %1").arg(c.id));
        save = gameBoy->save();
        // The probe writes its marker for bank 1 first, which makes this the byte that shows where
        // its area begins.
        EXPECT_EQ(save.at(c.firstBank * kBank), char(probeMarker(c.id, 1)))
            << "the game's first save byte is at the start of its bank";

        const QString exported = dir.filePath(QStringLiteral("preview%1.sav").arg(c.id));
        QString error;
        ASSERT_TRUE(exportGameSave(*gameBoy, exported, &error)) << error.toStdString();
        const QByteArray file = readFile(exported);
        EXPECT_EQ(file.size(), c.banks * kBank);
        EXPECT_EQ(file, save.mid(c.firstBank * kBank, c.banks * kBank));
        // The text counts bits: 8192 bytes are 64 kbit, 32768 bytes are 256 kbit.
        EXPECT_EQ(saveSizeText(file.size()), c.banks == 1 ? "64kbit" : "256kbit");

        // A simulated flash cartridge with the same image and SRAM, read the way the SRAM tab
        // reads a real one.
        sram::test::SramBench bench;
        bench.insert(link::sim::CartKind::Flash64M, image, save);
        bench.analyse();
        // Two of the three games have save memory; the one without gets no row.
        ASSERT_EQ(bench.manager.grid().rowCount(), 2);
        const QString fromCart = dir.filePath(QStringLiteral("cart%1.sav").arg(c.id));
        ASSERT_EQ(bench.save(c.sramRow, fromCart), sram::TransferOutcome::Transferred);
        // The point of the test: both ways out give the same file, so a save made in the preview
        // can be used like one from the cartridge.
        EXPECT_EQ(file, readFile(fromCart));
    }
    EXPECT_EQ(save.mid(0, 1), QByteArray(1, char(probeMarker(2, 1))))
        << "the first game's save stays";
}

TEST_F(PreviewSaveExport, IsRefusedInTheMenuAndForAGameWithoutSram) {
    QString error;
    const QString path = dir.filePath(QStringLiteral("none.sav"));
    // Index -1 presses no key, so the menu is still running and there is no game to export.
    auto gameBoy = play(-1, {});
    ASSERT_TRUE(gameBoy);
    EXPECT_FALSE(exportGameSave(*gameBoy, path, &error));
    EXPECT_EQ(error, QStringLiteral("no game has been started from the menu"));
    // Game 1 is started, but its header asks for no RAM, which gives a different reason from the
    // one above.
    gameBoy = play(0, {});
    ASSERT_TRUE(gameBoy);
    EXPECT_FALSE(exportGameSave(*gameBoy, path, &error));
    EXPECT_EQ(error, QStringLiteral("the game has no save memory"));
    // Both refusals come before the file is opened, so no empty file is left behind.
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace talvik::play
