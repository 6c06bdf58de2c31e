#include "library/Strip.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace talvik::library;

namespace {
std::uint16_t strip(const QByteArray& data) {
    return StripBanks(data.constData(), data.size());
}
}  // namespace

TEST(BankCount, RoundsUpToWholeBanks) {
    EXPECT_EQ(BankCount(0), 0);
    EXPECT_EQ(BankCount(1), 1);
    EXPECT_EQ(BankCount(32768), 1);
    EXPECT_EQ(BankCount(65536), 2);
    EXPECT_EQ(BankCount(65537), 3);
}

TEST(StripBanks, TwoNeighboursUnlikeTheFillEndTheRun) {
    // 32 banks; the last two data bytes stand just before bank 20 (index 19), fill after.
    QByteArray rom(32 * 32768, '\x11');
    rom.replace(19 * 32768, rom.size() - 19 * 32768, QByteArray(rom.size() - 19 * 32768, '\xFF'));
    EXPECT_EQ(strip(rom), 19);

    // A lone byte among the fill does not end the run.
    QByteArray lone = rom;
    lone[25 * 32768] = 0x42;
    EXPECT_EQ(strip(lone), 19);

    // Two neighbours do: the data now reaches into bank 26.
    QByteArray pair = rom;
    pair[25 * 32768] = 0x42;
    pair[25 * 32768 + 1] = 0x43;
    EXPECT_EQ(strip(pair), 26);
}

TEST(StripBanks, FileEndingInNonFillBytesKeepsItsLength) {
    QByteArray rom(4 * 32768, '\xFF');
    rom[0] = 1;
    rom[1] = 2;
    // Four odd bytes at the end; the fifth from the end is still fill.
    for (int i = 1; i <= 4; ++i) rom[rom.size() - i] = static_cast<char>(0x10 + i);
    EXPECT_EQ(strip(rom), 4);
}

TEST(StripBanks, ZeroFillAndUniformData) {
    QByteArray zeroFill(8 * 32768, '\0');
    zeroFill.replace(0, 40000, QByteArray(40000, '\x5A'));
    EXPECT_EQ(strip(zeroFill), 2);
    EXPECT_EQ(strip(QByteArray(4 * 32768, '\x77')), 1);
}

TEST(StripBanks, DataShorterThanTheFillPositionKeepsItsBanks) {
    EXPECT_EQ(strip(QByteArray("abc")), 1);
    EXPECT_EQ(strip(QByteArray()), 0);
}

TEST(StripFile, MissingFileIsZeroAndUnreadableIsNothing) {
    QTemporaryDir dir;
    EXPECT_EQ(StripFile(dir.filePath("none.gb")), 0);
    const QString path = dir.filePath("rom.gb");
    QByteArray rom(3 * 32768, '\xFF');
    rom.replace(0, 32770, QByteArray(32770, '\x01'));
    talvik::test::writeFile(path, rom);
    EXPECT_EQ(StripFile(path), 2);
    EXPECT_EQ(FileLength(path), 3 * 32768);
    EXPECT_EQ(FileLength(dir.filePath("none.gb")), -1);
    // Something that exists but cannot be read as a file is no size at all, not size 0.
    EXPECT_EQ(StripFile(dir.path()), std::nullopt);
}
