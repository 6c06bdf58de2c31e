// cart, flash, read and sim through the built talvik-cli, on a virtual cartridge in a folder.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/TestSupport.h"

namespace {

using talvik::test::CliRun;

CliRun runCli(const QStringList& args) {
    return talvik::test::runTalvikCli(args);
}

struct LinkCommands : ::testing::Test {
    QTemporaryDir dir;
    QString port() const { return QStringLiteral("sim:") + dir.filePath("cart"); }
};

}  // namespace

TEST_F(LinkCommands, CartReportsTheVirtualCartridge) {
    const CliRun r = runCli({"cart", "--port", port(), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(json["found"].toBool(), true);
    EXPECT_EQ(json["mode"].toString(), "EPP");
    EXPECT_EQ(json["flashType"].toInt(), 64) << "a new folder holds a 64 MBit card";
    EXPECT_EQ(json["bankCount"].toInt(), 512);
    EXPECT_EQ(json["logoOk"].toBool(), false) << "an erased card has no header";
    for (const char* key : {"title", "cgb", "ramSizeCode"}) EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_TRUE(r.err.contains("X-Changer detected at $0378. Using EPP-mode."));
}

TEST_F(LinkCommands, FlashedRomReadsBackAndTheCartridgeKnowsIt) {
    TALVIK_REQUIRE_CORPUS();
    const QString rom = talvik::test::sharedRom("pog8.gb");
    const CliRun flash = runCli({"flash", "--port", port(), rom});
    ASSERT_EQ(flash.exitCode, 0) << flash.err.toStdString();
    EXPECT_TRUE(flash.err.contains("MultiROM flashed OK"));

    const QString out = dir.filePath("back.gb");
    const CliRun read = runCli({"read", "--port", port(), "--banks", "32", "-o", out});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_TRUE(talvik::test::readFile(out) == talvik::test::readFile(rom));

    const CliRun cart = runCli({"cart", "--json", "--port", port()});
    const QJsonObject json = QJsonDocument::fromJson(cart.out).object();
    EXPECT_EQ(json["title"].toString().trimmed(), "POG");
    EXPECT_EQ(json["logoOk"].toBool(), true);
    EXPECT_EQ(json["cgb"].toBool(), true);
    EXPECT_EQ(json["ramSizeCode"].toInt(), 3);
}

TEST_F(LinkCommands, FailedJobsExitNonZero) {
    const CliRun missing = runCli({"flash", "--port", port(), dir.filePath("none.gb")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("FLASH ERROR: File does not exist."));

    const CliRun bogus = runCli({"cart", "--port", "com1"});
    EXPECT_EQ(bogus.exitCode, 1);
    EXPECT_TRUE(bogus.err.contains("unknown port 'com1'"));

    const CliRun usage = runCli({"read", "--port", port()});
    EXPECT_EQ(usage.exitCode, 2) << "no output file";
}

TEST_F(LinkCommands, TraceWritesEveryAccessAndWait) {
    const QString trace = dir.filePath("trace.txt");
    const CliRun r = runCli({"cart", "--port", port(), "--trace", trace});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines =
        QString::fromLatin1(talvik::test::readFile(trace)).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 100);
    static const QRegularExpression format("^([WR] [0-4] [0-9A-F]{2}|WAIT [0-9]+ (pump|busy))$");
    for (const QString& line : lines)
        ASSERT_TRUE(format.match(line).hasMatch()) << line.toStdString();
    // The probe opens with the reset pair: status bit 0 cleared, then mode 0x00 on register 2.
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"W 1 01", "W 2 01", "W 3 02", "W 2 01", "W 4 00"}));
    EXPECT_TRUE(lines.contains("WAIT 10 pump")) << "the identification's wait";
}

TEST_F(LinkCommands, SimCreateGivesTheDeviceItsTimingAndAccessCost) {
    const QString cart = dir.filePath("slow");
    const CliRun made = runCli({"sim", "create", cart, "--cart", "4", "--spp-only", "--timing",
                                "worst", "--access-us", "3"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.outText().contains(
        "4 MBit flash cartridge (W29C040) in " + QDir(cart).absolutePath() +
        ", device answering in SPP mode only, worst-case timing, 3 us per port access"))
        << made.out.toStdString();
    const QByteArray kindFile = talvik::test::readFile(QDir(cart).filePath("cartridge.txt"));
    for (const char* line : {"transfer=spp\n", "timing=worst\n", "access-us=3\n"})
        EXPECT_TRUE(kindFile.contains(line)) << line;

    talvik::test::RomSpec spec;
    spec.sizeBytes = 65536;
    QByteArray rom = talvik::test::makeRomWithMarkedEnd(spec);
    talvik::test::fixChecksums(rom);
    const QString romPath = dir.filePath("game.gb");
    talvik::test::writeFile(romPath, rom);
    const CliRun flash = runCli({"flash", "--port", "sim:" + cart, romPath});
    ASSERT_EQ(flash.exitCode, 0) << flash.err.toStdString();
    EXPECT_TRUE(flash.err.contains("Using SPP-mode.")) << flash.err.toStdString();
    EXPECT_TRUE(flash.err.contains("MultiROM flashed OK"));

    struct Refusal {
        QStringList options;
        int exitCode;
        const char* message;
    };
    for (const Refusal& r :
         {Refusal{{"--timing", "slow"}, 1, "unknown timing \"slow\" (typical or worst)"},
          Refusal{{"--access-us", "9"}, 1, "port access time \"9\" is not 1 to 5 us"},
          Refusal{{"--access-us"}, 2, "usage: talvik-cli sim create"}}) {
        const CliRun refused =
            runCli(QStringList{"sim", "create", dir.filePath("other"), "--cart", "16"} + r.options);
        EXPECT_EQ(refused.exitCode, r.exitCode) << r.message;
        EXPECT_TRUE(refused.errText().contains(r.message)) << refused.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("other/cartridge.txt")));
    }
}

TEST_F(LinkCommands, FlashWritesOnlyWhatChangedUnlessFull) {
    const QString cart = dir.filePath("cart4");
    ASSERT_EQ(runCli({"sim", "create", cart, "--cart", "4"}).exitCode, 0);
    talvik::test::RomSpec spec;
    spec.sizeBytes = 65536;
    QByteArray rom = talvik::test::makeRomWithMarkedEnd(spec);
    talvik::test::fixChecksums(rom);
    const QString romPath = dir.filePath("game.gb");
    talvik::test::writeFile(romPath, rom);
    auto flash = [&](QStringList options) {
        const CliRun r = runCli(QStringList{"flash", "--port", "sim:" + cart, "--json"} + options +
                                QStringList{romPath});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out).object();
    };

    // On the erased card only the pages that are not all 0xFF need writing.
    const QJsonObject first = flash({});
    const QJsonObject again = flash({});
    const QJsonObject full = flash({"--full"});
    EXPECT_EQ(first["unitsCompared"].toInt(), 256) << "four banks of 64 pages";
    EXPECT_GT(first["unitsWritten"].toInt(), 0);
    EXPECT_EQ(again["unitsCompared"].toInt(), 256);
    EXPECT_EQ(again["unitsWritten"].toInt(), 0);
    EXPECT_EQ(full["unitsCompared"].toInt(), 0);
    EXPECT_EQ(full["unitsWritten"].toInt(), 256);
    // 256 page writes of 5 ms against reading 64 KB.
    EXPECT_GT(full["virtualSeconds"].toDouble(), 1.28);
    EXPECT_LT(again["virtualSeconds"].toDouble(), 0.1 * full["virtualSeconds"].toDouble());
}
