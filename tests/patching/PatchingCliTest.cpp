// The ips and gg subcommands, run as a user runs them.
#include "IpsBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace talvik::patching::test;
using namespace talvik::test;

namespace {

using talvik::test::CliRun;

CliRun runCli(const QStringList& args) {
    return talvik::test::runTalvikCli(args);
}

// Gives each test a 64 KiB ROM, which is four banks of 0x4000 bytes, in its own temporary folder.
// m_rom keeps the original bytes, so a test can build the expected output from it and prove that
// the input file didn't change.
class PatchingCli : public ::testing::Test {
protected:
    void SetUp() override {
        m_rom = QByteArray(0x10000, '\0');
        // The pattern stays below 0x80, so the 0xC8 set next occurs just once in the ROM. A Game
        // Genie code that compares with 0xC8 can therefore match in one bank only.
        for (int i = 0; i < m_rom.size(); ++i) m_rom[i] = static_cast<char>(i & 0x7F);
        m_rom[0x4A17] = static_cast<char>(0xC8);
        writeFile(path("rom.gb"), m_rom);
    }
    QString path(const char* name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QByteArray m_rom;
};

TEST_F(PatchingCli, IpsApplyWritesThePatchedCopyAndReports) {
    // The second record starts at the last byte but holds two, so it would end at 65535 + 2 =
    // 65537, past the 65536 bytes of the ROM. It is left out with a warning and the exit code is
    // still 0.
    writeFile(path("p.ips"),
              ipsHeader() + ipsRecord(0x10, "new") + ipsRecord(0xFFFF, "xy") + ipsEnd(0x8000));
    const CliRun run =
        runCli({"ips", "apply", "--json", path("rom.gb"), path("p.ips"), "-o", path("out.gb")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();

    const QJsonObject report = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(report["length"].toInt(), 0x8000);
    EXPECT_EQ(report["warnings"].toArray(),
              QJsonArray{"WARNING: IPS-file p.ips: Invalid address (65537)."});
    // The length 0x8000 from the patch is reported but doesn't cut the output, which keeps its 64
    // KiB. The last byte is unchanged too, so no part of the refused record was written.
    QByteArray expected = m_rom;
    expected.replace(0x10, 3, "new");
    EXPECT_EQ(readFile(path("out.gb")), expected);
    EXPECT_EQ(readFile(path("rom.gb")), m_rom);
}

// Exit code 1 stands for input that can't be used, 2 for a call that is refused as such: here an
// output that is the ROM itself, or no output at all.
TEST_F(PatchingCli, IpsApplyRefusesWhatWouldLoseOrFakeData) {
    writeFile(path("notes.txt"), "just some text");
    const CliRun invalid =
        runCli({"ips", "apply", path("rom.gb"), path("notes.txt"), "-o", path("out.gb")});
    EXPECT_EQ(invalid.exitCode, 1);
    EXPECT_TRUE(invalid.err.contains("WARNING: notes.txt is not a valid IPS-file"));
    EXPECT_FALSE(QFileInfo::exists(path("out.gb")));

    writeFile(path("p.ips"), ipsHeader() + ipsRecord(0, "X") + ipsEnd());
    const CliRun inPlace =
        runCli({"ips", "apply", path("rom.gb"), path("p.ips"), "-o", path("rom.gb")});
    EXPECT_EQ(inPlace.exitCode, 2);
    EXPECT_EQ(readFile(path("rom.gb")), m_rom);

    EXPECT_EQ(runCli({"ips", "apply", path("rom.gb"), path("p.ips")}).exitCode, 2);
}

// OUT never names an input, not through a symbolic link and not through a hard link either; the
// patch itself used to be overwritten with the patched ROM.
TEST_F(PatchingCli, ApplyNeverWritesOverItsInputs) {
    writeFile(path("p.ips"), ipsHeader() + ipsRecord(0, "X") + ipsEnd());
    const QByteArray patch = readFile(path("p.ips"));
    // A symbolic link can be resolved to its target, but a hard link is an equal second name for
    // the same data. Comparing paths, even resolved ones, would miss it, so both kinds are set up.
    ASSERT_TRUE(QFile::link(path("rom.gb"), path("rom-link.gb")));
    ASSERT_EQ(::link(QFile::encodeName(path("p.ips")).constData(),
                     QFile::encodeName(path("p-hard.ips")).constData()),
              0);
    ASSERT_EQ(::link(QFile::encodeName(path("rom.gb")).constData(),
                     QFile::encodeName(path("rom-hard.gb")).constData()),
              0);
    const QStringList cases[] = {
        {"ips", "apply", path("rom.gb"), path("p.ips"), "-o", path("p.ips")},
        {"ips", "apply", path("rom.gb"), path("p.ips"), "-o", path("rom-link.gb")},
        {"ips", "apply", path("rom.gb"), path("p.ips"), "-o", path("p-hard.ips")},
        {"gg", "apply", path("rom.gb"), "3E8-4AF", "-o", path("rom-hard.gb")},
        {"gg", "apply", path("rom.gb"), "3E8-4AF", "-o", path("rom-link.gb")},
    };
    for (const QStringList& args : cases) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(args.join(' ')) << "\n" << run.err.constData();
        EXPECT_TRUE(run.errText().contains("itself")) << run.err.constData();
        // Checked after each call, because a write through either kind of link would show up in
        // the original file.
        EXPECT_EQ(readFile(path("rom.gb")), m_rom);
        EXPECT_EQ(readFile(path("p.ips")), patch);
    }
}

// Endless or special inputs are refused at once, never read whole or waited on.
TEST_F(PatchingCli, ApplyRefusesInputsThatAreNoFiles) {
    writeFile(path("p.ips"), ipsHeader() + ipsRecord(0, "X") + ipsEnd());
    // /dev/zero opens without error and never ends, so reading to the end would not return. A bad
    // ROM is reported with its full path, a bad patch as an IPS warning with the file name alone;
    // both give exit code 1.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"ips", "apply", "/dev/zero", path("p.ips"), "-o", path("out.gb")},
         "can't read /dev/zero: it is not a plain file"},
        {{"ips", "apply", path("rom.gb"), "/dev/zero", "-o", path("out.gb")},
         "WARNING: IPS-file zero can't be opened: it is not a plain file"},
        {{"gg", "apply", "/dev/zero", "3E8-4AF", "-o", path("out.gb")},
         "can't read /dev/zero: it is not a plain file"},
    };
    for (const auto& c : cases) {
        const CliRun run = talvik::test::runTalvikCli(c.args, 10000);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(run.errText().contains(QString::fromLatin1(c.message))) << run.err.constData();
        EXPECT_FALSE(QFileInfo::exists(path("out.gb")));
    }
}

// "-o OUT" may stand anywhere; without it, or without the file after it, nothing is written.
TEST_F(PatchingCli, ApplyNeedsItsOutputFile) {
    writeFile(path("p.ips"), ipsHeader() + ipsRecord(0, "X") + ipsEnd());
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"ips", "apply", "-o", path("out.gb"), path("rom.gb"), path("p.ips")}, 0},
        {{"ips", "apply", path("rom.gb"), path("p.ips"), "-o"}, 2},
        {{"ips", "apply", path("rom.gb"), "-o", path("out.gb")}, 2},
        {{"gg", "apply", path("rom.gb"), "-o", path("out.gb"), "3E8-4AF"}, 0},
        {{"gg", "apply", path("rom.gb"), "3E8-4AF", "-o"}, 2},
        {{"gg", "apply", path("rom.gb"), "3E8-4AF", path("out.gb")}, 2},
    };
    for (const auto& c : cases) {
        // Removes what an earlier successful case left behind; otherwise the existence check below
        // would fail for the refused calls that follow it.
        QFile::remove(path("out.gb"));
        const CliRun run = runCli(c.args);
        const QString call = c.args.join(QLatin1Char(' '));
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(call) << "\n" << run.err.constData();
        EXPECT_EQ(QFileInfo::exists(path("out.gb")), c.exitCode == 0) << qPrintable(call);
        // Only refused calls have to print the usage text, and it must be the first thing on the
        // error stream.
        if (c.exitCode == 2) EXPECT_TRUE(run.err.startsWith("usage:")) << qPrintable(call);
    }
    EXPECT_EQ(readFile(path("rom.gb")), m_rom);
}

TEST_F(PatchingCli, LazyIpsFixtureThroughTheCommandLine) {
    TALVIK_REQUIRE_CORPUS();
    const CliRun run = runCli({"ips", "apply", sharedRom("ips/lazyips-src.bin"),
                               sharedRom("ips/lazyips-patch.ips"), "-o", path("lazy.bin")});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("length 10240\n"));
    EXPECT_EQ(run.err.count("Invalid address"), 2);
    // Compares the first 10239 bytes, so this check says nothing about the last of the 10240 bytes
    // reported.
    EXPECT_EQ(readFile(path("lazy.bin")).left(10239),
              readFile(sharedRom("ips/lazyips-dst.bin")).left(10239));
}

TEST_F(PatchingCli, GgDecodeReportsEveryCode) {
    // In a code ABC-DEF the value is AB and the address is FCDE with its top digit inverted.
    // 3E8-4AF gives F84A, so address 0x084A; 3E8-4A7 gives 784A, so 0x884A, which lies above the
    // ROM area ending at 0x7FFF and makes the code invalid.
    const CliRun run = runCli({"gg", "decode", "--json", "00A-17B-C49", "3E8-4AF", "3E8-4A7"});
    EXPECT_EQ(run.exitCode, 1);  // one code is invalid
    const QJsonArray codes = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(codes.size(), 3);
    // The third group carries the compare byte: digits C and 9 give C9, which rotated right by two
    // bits is 72, and 72 XOR BA is C8. The middle digit 4 plays no part in this.
    EXPECT_EQ(codes[0].toObject(), (QJsonObject{{"code", "00A-17B-C49"},
                                                {"result", 0},
                                                {"value", 0},
                                                {"address", 0x4A17},
                                                {"hasCompare", true},
                                                {"compare", 0xC8}}));
    EXPECT_EQ(codes[1].toObject()["hasCompare"], QJsonValue(false));
    // A valid code without a compare byte reports 0 here, so hasCompare is what tells it from a
    // real compare with 0. An invalid code has null in these fields instead.
    EXPECT_EQ(codes[1].toObject()["compare"].toInt(), 0);
    const QJsonObject invalid = codes[2].toObject();
    EXPECT_EQ(invalid["result"].toInt(), 1);
    for (const char* field : {"value", "address", "hasCompare", "compare"})
        EXPECT_TRUE(invalid[field].isNull()) << field;

    EXPECT_EQ(runCli({"gg", "decode", "3E8-4AF"}).exitCode, 0);
}

TEST_F(PatchingCli, GgApplyPatchesEveryBankInCodeOrder) {
    const CliRun run = runCli(
        {"gg", "apply", path("rom.gb"), "00A-17B-C49", "118-4AF", "228-4AF", "-o", path("out.gb")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    QByteArray expected = m_rom;
    expected[0x4A17] = 0x00;
    // A code without a compare byte writes at the same offset in each of the four banks. 118-4AF
    // and 228-4AF both aim at 0x084A, so the later one wins with 0x22. The first code's compare
    // byte matches at 0x4A17 alone.
    for (int at : {0x084A, 0x484A, 0x884A, 0xC84A}) expected[at] = 0x22;
    EXPECT_EQ(readFile(path("out.gb")), expected);
    EXPECT_EQ(readFile(path("rom.gb")), m_rom);
}

// The valid code comes first on purpose: one bad code, here with the non-hex digit G, stops the
// whole call before any output file is created.
TEST_F(PatchingCli, GgApplyWithAnInvalidCodeWritesNothing) {
    const CliRun run =
        runCli({"gg", "apply", path("rom.gb"), "3E8-4AF", "3E8-4AG", "-o", path("out.gb")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("3E8-4AG"));
    EXPECT_FALSE(QFileInfo::exists(path("out.gb")));
}

}  // namespace
