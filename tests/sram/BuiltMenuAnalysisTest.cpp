// The SRAM manager against a cartridge holding the menu program the build makes, header and all.
#include "SramBench.h"
#include "multirom/GameTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace talvik::sram::test {
namespace {

// Its Super Game Boy flags and licensee bytes change nothing of how the cartridge is recognised
// and its table read.
TEST(BuiltMenuOnTheCartridge, IsAnalysedAsAMultiRom) {
    QByteArray image = talvik::test::readFile(QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"));
    ASSERT_EQ(image.size(), multirom::kMenuBlockBytes);
    ASSERT_EQ(quint8(image[0x146]), 0x03) << "the menu carries the SGB flag";
    multirom::GameEntry saving;
    saving.title = QStringLiteral("SAVES HERE");
    saving.slot = {multirom::SramKind::OneBank, 2};
    saving.sizeBytes = multirom::kUnitBytes;
    multirom::GameEntry plain;
    plain.title = QStringLiteral("NO SAVES");
    plain.sizeBytes = multirom::kUnitBytes;
    plain.startUnit = 2;
    multirom::WriteGameEntry(image, 0, saving);
    multirom::WriteGameEntry(image, 1, plain);
    multirom::WriteGameCount(image, 2);
    multirom::WriteImageEnd(image, 3);
    talvik::test::RomSpec game;
    game.title = "A GAME";
    image += talvik::test::makeRom(game) + talvik::test::makeRom(game);

    SramBench bench;
    bench.insert(link::sim::CartKind::Flash4M, image);
    bench.analyse();
    EXPECT_EQ(bench.status(), QStringList{"TALVIK - cart found."});
    ASSERT_EQ(bench.manager.grid().rowCount(), 1);
    EXPECT_EQ(bench.manager.grid().row(1).name, QStringLiteral("SAVES HERE        "));
    EXPECT_EQ(bench.manager.grid().row(1).size, QStringLiteral("64 k"));
    EXPECT_EQ(bench.manager.contents().area(1), (SramArea{1, 2}));
}

}  // namespace
}  // namespace talvik::sram::test
