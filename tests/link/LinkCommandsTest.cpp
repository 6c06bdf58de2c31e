// cart, flash, read and sim through the built talvik-cli, on a virtual cartridge in a folder.
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "DenseRom.h"
#include "support/TestSupport.h"

namespace {

using talvik::test::CliRun;

CliRun runCli(const QStringList& args) {
    return talvik::test::runTalvikCli(args);
}

// Each test has its own temporary folder, and the commands a test runs share state through the
// files in it. port() names a subfolder that is not there until a command opens or creates it, so
// a test can tell from the disk whether the port was touched.
struct LinkCommands : ::testing::Test {
    QTemporaryDir dir;
    QString port() const { return QStringLiteral("sim:") + dir.filePath("cart"); }
    // A sound 64 KB game in the test folder; returns its path.
    QString writeGame() const {
        talvik::test::RomSpec spec;
        spec.sizeBytes = 65536;
        QByteArray rom = talvik::test::makeRomWithMarkedEnd(spec);
        // The checksums are computed over the finished image, so this has to come after the last
        // change to its bytes.
        talvik::test::fixChecksums(rom);
        const QString path = dir.filePath("game.gb");
        talvik::test::writeFile(path, rom);
        return path;
    }
};

}  // namespace

// No sim create runs first: opening a folder that does not exist yet makes the default card. Its
// 64 MBit are 8388608 bytes, which is 512 banks of 16384. The messages go to stderr, so stdout
// parses as JSON as it stands.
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

// Flash, read and cart are three separate processes on one folder. The later two can see the ROM
// only if the first saved the cartridge's contents before it ended.
TEST_F(LinkCommands, FlashedRomReadsBackAndTheCartridgeKnowsIt) {
    TALVIK_REQUIRE_CORPUS();
    const QString rom = talvik::test::sharedRom("pog8.gb");
    const CliRun flash = runCli({"flash", "--port", port(), rom});
    ASSERT_EQ(flash.exitCode, 0) << flash.err.toStdString();
    EXPECT_TRUE(flash.err.contains("MultiROM flashed OK"));

    const QString out = dir.filePath("back.gb");
    // 32 banks are 524288 bytes. The files are compared whole, length included, so the count has
    // to match the size of the ROM exactly.
    const CliRun read = runCli({"read", "--port", port(), "--banks", "32", "-o", out});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_TRUE(talvik::test::readFile(out) == talvik::test::readFile(rom));

    const CliRun cart = runCli({"cart", "--json", "--port", port()});
    const QJsonObject json = QJsonDocument::fromJson(cart.out).object();
    EXPECT_EQ(json["title"].toString().trimmed(), "POG");
    EXPECT_EQ(json["logoOk"].toBool(), true);
    EXPECT_EQ(json["cgb"].toBool(), true);
    // Code 3 in a Game Boy header stands for 32 KB of cartridge RAM.
    EXPECT_EQ(json["ramSizeCode"].toInt(), 3);
}

// The exit codes tell two kinds of failure apart: 1 when a file or port turns out unusable, 2 when
// the command line itself is incomplete. Scripts depend on the difference, so keep it when adding
// a case.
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
    // Without a lower bound an empty trace would pass the loop below, as there would be no line to
    // fail the format.
    ASSERT_GT(lines.size(), 100);
    // An access is its direction, the register's offset from the base (0 to 4) and the byte in two
    // hex digits, so the trace reads the same at whatever address the port is. A wait gives its
    // length and whether events were served meanwhile.
    static const QRegularExpression format("^([WR] [0-4] [0-9A-F]{2}|WAIT [0-9]+ (pump|busy))$");
    for (const QString& line : lines)
        ASSERT_TRUE(format.match(line).hasMatch()) << line.toStdString();
    // The probe opens with the reset pair: status bit 0 cleared, then mode 0x00 on register 2.
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"W 1 01", "W 2 01", "W 3 02", "W 2 01", "W 4 00"}));
    EXPECT_TRUE(lines.contains("WAIT 10 pump")) << "the identification's wait";
}

// The MultiROM image used to be built as talvik.gbc in the temporary folder, following a link
// another user had put there; now it is built in memory and the folder is not touched.
TEST_F(LinkCommands, FlashListLeavesTheTemporaryFolderAlone) {
    const QString game = dir.filePath("game.gb");
    talvik::test::writeFile(game, talvik::test::makeRomWithMarkedEnd({}));
    const QString list = dir.filePath("list.tmr");
    talvik::test::writeFile(list,
                            "TALVIK v1.0 MultiROM-List\r\n!!! Do not modify !!!\r\n1\r\n"
                            "TESTROM\r\n" +
                                game.toUtf8() +
                                "\r\n0000\r\n00\r\nNo\r\nNo\r\n0.25\r\n-\r\nNo\r\n"
                                "32768\r\n0\r\n\r\n\r\n\r\n\r\n");
    // The folder is a fresh one of the test's own, so its full contents can be compared at the end
    // without files of other programs getting in the way.
    const QString temp = dir.filePath("temp");
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString victim = dir.filePath("victim.dat");
    talvik::test::writeFile(victim, "someone else's file");
    // The link carries the very name the image goes by in the messages. Writing to that path would
    // follow it and replace the contents of victim.dat, which is what the comparison at the end
    // looks for.
    ASSERT_TRUE(QFile::link(victim, temp + "/talvik.gbc"));
    const QString home = dir.filePath("home");
    // The folder is named twice, here as the program's TempDir and below as TMPDIR, which Qt uses
    // for its own temporary path on Unix. Whichever of the two the program consults, it arrives at
    // the folder with the link.
    talvik::test::writeFile(home + "/TALVIK.ini",
                            "[Software\\TALVIK]\r\n\"TempDir\"=\"" + temp.toUtf8() + "\"\r\n");

    // Started directly and not through runCli because the child needs a changed environment; the
    // rest of the system environment is kept.
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", temp);
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(TALVIK_BIN_DIR "/talvik-cli"),
              {"--home", home, "flash", "--port", port(), "--list", list});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QByteArray err = cli.readAllStandardError();
    EXPECT_EQ(cli.exitCode(), 0) << err.toStdString();
    // The name survives in the message although the image has no file behind it.
    EXPECT_TRUE(err.contains("Flashing \"talvik.gbc\" : ")) << err.toStdString();
    EXPECT_TRUE(err.contains("MultiROM flashed OK"));
    EXPECT_EQ(talvik::test::readFile(victim), QByteArray("someone else's file"));
    // The list must hold the planted link and nothing else, so a leftover under a different name
    // fails too. System is in the filter because Qt lists a link with a missing target only under
    // that flag.
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"talvik.gbc"});
}

// Banks beyond what the chip holds, or beyond any cartridge, are refused before a byte is read.
TEST_F(LinkCommands, ReadBeyondTheChipIsRefused) {
    // 4 MBit are 524288 bytes, or 32 banks of 16384. So 33 is the smallest count to refuse and 32
    // the largest to accept, and both sides of the limit are tried on the same card.
    ASSERT_EQ(runCli({"sim", "create", dir.filePath("cart"), "--cart", "4"}).exitCode, 0);
    const QString out = dir.filePath("out.bin");
    const CliRun beyond = runCli({"read", "--port", port(), "--banks", "33", "-o", out});
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_TRUE(beyond.err.contains("--banks 33 is beyond the 32 banks"))
        << beyond.err.toStdString();
    // The refusal has to come before the output file is created, or a user would find an empty
    // image. The accepted read below then uses the same path.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(runCli({"read", "--port", port(), "--banks", "32", "-o", out}).exitCode, 0);
    EXPECT_EQ(QFileInfo(out).size(), 32 * 16384);
}

// Ctrl+C stops a read between banks; the trace keeps every access made up to there, each line
// whole, and the image, incomplete, is not written.
TEST_F(LinkCommands, ATraceStoppedByCtrlCKeepsWhatWasTraced) {
    const QString trace = dir.filePath("trace.txt");
    const QString out = dir.filePath("out.bin");
    QProcess cli;
    cli.start(QStringLiteral(TALVIK_BIN_DIR "/talvik-cli"),
              {"read", "--port", port(), "-o", out, "--trace", trace});
    ASSERT_TRUE(cli.waitForStarted());
    // waitForReadyRead watches the current read channel. On the default, stdout, the loop below
    // would not wake up for the messages it waits for.
    cli.setReadChannel(QProcess::StandardError);
    // The scan is done once the cartridge is named; the read of 512 traced banks takes seconds.
    QByteArray err;
    // The loop ends when the text has come, or when 20 seconds pass or the process ends without
    // more output; the assertion after it tells these apart. The spelling is that of the program's
    // message and has to stay the same as there.
    while (!err.contains("catridge inserted") && cli.waitForReadyRead(20000))
        err += cli.readAllStandardError();
    ASSERT_TRUE(err.contains("catridge inserted")) << err.toStdString();
    // Lets some banks go by, so that the signal lands in the middle of the read and the trace
    // already has something in it.
    QThread::msleep(200);
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(20000));
    err += cli.readAllStandardError();
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    // 130 is the shell's convention for a program stopped by a signal: 128 plus 2, the number of
    // SIGINT. The exit status above is still normal because the program caught the signal and
    // ended by itself.
    EXPECT_EQ(cli.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("stopped by Ctrl+C")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    const QByteArray traced = talvik::test::readFile(trace);
    ASSERT_GT(traced.size(), 1000);
    EXPECT_TRUE(traced.endsWith('\n'));
    const QList<QByteArray> lines = traced.split('\n');
    const QRegularExpression line(
        QStringLiteral("^([WR] [0-4] [0-9A-F]{2}|WAIT \\d+ (pump|busy))$"));
    // The trace ends with a line feed, so split leaves an empty last element; the loop stops one
    // short of it. A line cut off by the signal would fail the pattern.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        ASSERT_TRUE(line.match(QString::fromLatin1(lines[i])).hasMatch()) << lines[i].toStdString();
}

// Help stands between a valid port and a valid trace option, so nothing else on the line could
// stop the command early. Opening the port would create the cart folder and starting the trace
// would leave a file, which is why the disk is checked after all the runs.
TEST_F(LinkCommands, PortCommandsShowTheirHelpWithoutOpeningAPort) {
    const QString trace = dir.filePath("trace.txt");
    for (const char* command : {"cart", "flash", "read", "sram"}) {
        for (const char* help : {"--help", "-h"}) {
            const CliRun r = runCli({command, "--port", port(), help, "--trace", trace});
            EXPECT_EQ(r.exitCode, 0) << command;
            EXPECT_TRUE(r.outText().startsWith(QStringLiteral("usage: talvik-cli ") + command))
                << r.outText().toStdString();
            EXPECT_TRUE(r.outText().contains("--port PORT")) << command;
            EXPECT_TRUE(r.err.isEmpty()) << r.errText().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("cart"))) << "the virtual cartridge was opened";
    EXPECT_FALSE(QFileInfo::exists(trace)) << "the trace was started";
}

TEST_F(LinkCommands, FlashSummaryIsOneJsonObject) {
    const QString rom = talvik::link::test::writeDenseRom(dir, "game.gb", 65536);
    const CliRun flashed = runCli({"flash", "--json", "--port", port(), rom});
    ASSERT_EQ(flashed.exitCode, 0) << flashed.errText().toStdString();
    QJsonParseError error;
    const QJsonObject summary = QJsonDocument::fromJson(flashed.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << flashed.outText().toStdString();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and says nothing
    // about the order in the output. A new key in the summary has to be added here.
    EXPECT_EQ(summary.keys(), (QStringList{"banks", "bytes", "result", "seconds", "unitsCompared",
                                           "unitsWritten", "virtualSeconds"}));
    EXPECT_EQ(summary["result"].toString(), "flashed");
    EXPECT_EQ(summary["unitsCompared"].toInt(), 1) << "the one block of the 64 MBit card";
    EXPECT_EQ(summary["unitsWritten"].toInt(), 1);
    EXPECT_EQ(summary["bytes"].toInteger(), 65536);
    EXPECT_EQ(summary["banks"].toInt(), 4);
    // The real time may be as little as zero on a fast machine, so it is only required not to be
    // negative. The virtual time is that of the simulated hardware and must have advanced.
    EXPECT_GE(summary["seconds"].toDouble(), 0.0);
    EXPECT_GT(summary["virtualSeconds"].toDouble(), 0.0) << "four banks take the chip a while";
    // The same time and rate end the job's lines on stderr.
    EXPECT_TRUE(flashed.errText().contains(QRegularExpression(
        "Flash job took [0-9.]+ s for 65536 bytes \\([0-9.]+ KB/s\\), [0-9.]+ s on the "
        "simulated hardware\\.")))
        << flashed.errText().toStdString();

    // A job that is refused still prints its object, with zero counts, so a caller can parse
    // stdout whatever the exit code is.
    const CliRun refused = runCli({"flash", "--json", "--port", port(), dir.filePath("no.gb")});
    EXPECT_EQ(refused.exitCode, 1);
    const QJsonObject none = QJsonDocument::fromJson(refused.out).object();
    EXPECT_EQ(none["result"].toString(), "refused");
    EXPECT_EQ(none["bytes"].toInteger(), 0);
    EXPECT_EQ(none["banks"].toInt(), 0);
}

TEST_F(LinkCommands, ReadEndsWithItsTimeAndRate) {
    // Two banks of 16384 bytes give the 32768 in the line. Times and rates vary from run to run,
    // so the pattern accepts any number there.
    const CliRun r = runCli({"read", "--port", port(), "--banks", "2", "-o", dir.filePath("b")});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(r.errText().contains(QRegularExpression(
        "Read job took [0-9.]+ s for 32768 bytes \\([0-9.]+ KB/s\\), [0-9.]+ s on the simulated "
        "hardware\\.")))
        << r.errText().toStdString();
}

// Ctrl+C in the middle of a job is the window's abort: the bank being written is finished, no
// further one is started, and the job says so as the window's does.
TEST_F(LinkCommands, CtrlCStopsAFlashBetweenBanks) {
    // 512 banks fill the default 64 MBit card. The job has to be this long so that the signal,
    // sent as soon as flashing is announced, arrives well before the last bank.
    const int banks = 512;
    const QString rom = talvik::link::test::writeDenseRom(dir, "big.gb", banks * 16384);
    QProcess process;
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(TALVIK_BIN_DIR "/talvik-cli"),
                  {"flash", "--json", "--port", port(), rom});
    QByteArray err;
    while (!err.contains("Flashing \"big.gb\"") && process.waitForReadyRead(10000))
        err += process.readAllStandardError();
    ASSERT_TRUE(err.contains("Flashing \"big.gb\"")) << err.toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    ASSERT_TRUE(process.waitForFinished(20000));
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the signal did not end it";
    // An interrupted flash ends with 1, unlike the interrupted read with its 130: it is reported
    // as a job the user aborted.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(err.contains("Flash-process aborted by user.")) << err.toStdString();
    EXPECT_FALSE(err.contains("MultiROM flashed OK"));
    // The loop above read stderr only; QProcess has buffered stdout meanwhile, so the complete
    // object is still there to be read.
    const QJsonObject summary = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    EXPECT_EQ(summary["result"].toString(), "aborted");
    const int written = summary["banks"].toInt();
    EXPECT_GE(written, 1);
    EXPECT_LT(written, banks);

    // The banks the job wrote are on the cartridge, the next one is not.
    const QString back = dir.filePath("back.gb");
    // One bank more than was written is read. With 5 banks written, 6 are read: the first 81920
    // bytes must equal the ROM and the last 16384 must be 0xFF, the erased state. This proves that
    // the reported count is neither too high nor too low.
    const CliRun read =
        runCli({"read", "--port", port(), "--banks", QString::number(written + 1), "-o", back});
    ASSERT_EQ(read.exitCode, 0) << read.errText().toStdString();
    const QByteArray image = talvik::test::readFile(rom);
    const QByteArray flashed = talvik::test::readFile(back);
    EXPECT_TRUE(flashed.left(written * 16384) == image.left(written * 16384));
    EXPECT_TRUE(flashed.mid(written * 16384) == QByteArray(16384, '\xFF'));
}

// Nothing attached on this machine: the search over its ports ends at once and says so. Skipped
// where an X-Changer answers.
TEST(LinkCommandsOnThisMachine, CartWithNothingAttachedEndsAtOnceSayingSo) {
    // The clock covers the whole run, the start of the process included, so the limit of 2000 ms
    // below leaves room for more than the search itself.
    QElapsedTimer wall;
    wall.start();
    const CliRun r = talvik::test::runTalvikCli({"cart", "--port", "auto"}, 10000);
    const qint64 elapsed = wall.elapsed();
    if (r.exitCode == 0) GTEST_SKIP() << "an X-Changer is attached to this machine";
    EXPECT_EQ(r.exitCode, 1) << r.errText().toStdString();
    EXPECT_LT(elapsed, 2000);
    EXPECT_TRUE(r.errText().contains("talvik-cli: no X-Changer found"))
        << r.errText().toStdString();
}

TEST_F(LinkCommands, SimCreateGivesTheDeviceItsTimingAndAccessCost) {
    const QString cart = dir.filePath("slow");
    // The options are given to one process and used by another: they have to reach cartridge.txt,
    // and the flash further down has to pick them up from there.
    const CliRun made = runCli({"sim", "create", cart, "--cart", "4", "--spp-only", "--timing",
                                "worst", "--access-us", "3"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.outText().contains(
        "4 MBit flash cartridge (W29C040) in " + QDir(cart).absolutePath() +
        ", device answering in SPP mode only, worst-case timing, 3 us per port access"))
        << made.out.toStdString();
    const QByteArray kindFile = talvik::test::readFile(QDir(cart).filePath("cartridge.txt"));
    // The line feed belongs to the text searched for: without it, access-us=3 would also be found
    // in access-us=30.
    for (const char* line : {"transfer=spp\n", "timing=worst\n", "access-us=3\n"})
        EXPECT_TRUE(kindFile.contains(line)) << line;

    const QString romPath = writeGame();
    const CliRun flash = runCli({"flash", "--port", "sim:" + cart, romPath});
    ASSERT_EQ(flash.exitCode, 0) << flash.err.toStdString();
    // A default cartridge is detected in EPP mode, so this message shows that the stored transfer
    // setting took effect and that flashing works in the slower mode too.
    EXPECT_TRUE(flash.err.contains("Using SPP-mode.")) << flash.err.toStdString();
    EXPECT_TRUE(flash.err.contains("MultiROM flashed OK"));

    struct Refusal {
        QStringList options;
        int exitCode;
        const char* message;
    };
    // A value that is given but not accepted ends with 1 and a message naming it; an option
    // without its value ends with 2 and the usage text.
    for (const Refusal& r :
         {Refusal{{"--timing", "slow"}, 1, "unknown timing \"slow\" (typical or worst)"},
          Refusal{{"--access-us", "9"}, 1, "port access time \"9\" is not 1 to 5 us"},
          Refusal{{"--access-us"}, 2, "usage: talvik-cli sim create"}}) {
        const CliRun refused =
            runCli(QStringList{"sim", "create", dir.filePath("other"), "--cart", "16"} + r.options);
        EXPECT_EQ(refused.exitCode, r.exitCode) << r.message;
        EXPECT_TRUE(refused.errText().contains(r.message)) << refused.err.toStdString();
        // The options have to be checked before the folder is filled, or a refused command would
        // leave a cartridge behind that later commands would open.
        EXPECT_FALSE(QFile::exists(dir.filePath("other/cartridge.txt")));
    }
}

TEST_F(LinkCommands, FlashWritesOnlyWhatChangedUnlessFull) {
    const QString cart = dir.filePath("cart4");
    ASSERT_EQ(runCli({"sim", "create", cart, "--cart", "4"}).exitCode, 0);
    const QString romPath = writeGame();
    // Returns the job's JSON summary. The exit code is checked with EXPECT because the ASSERT
    // macros return without a value and so cannot be used in a lambda that returns one.
    auto flash = [&](QStringList options) {
        const CliRun r = runCli(QStringList{"flash", "--port", "sim:" + cart, "--json"} + options +
                                QStringList{romPath});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out).object();
    };

    // On the erased card only the pages that are not all 0xFF need writing.
    const QJsonObject first = flash({});
    // The order of the three runs matters: the first meets an erased card, the second a card that
    // already holds the image, and the third the same card with the comparison turned off.
    const QJsonObject again = flash({});
    const QJsonObject full = flash({"--full"});
    EXPECT_EQ(first["unitsCompared"].toInt(), 256) << "four banks of 64 pages";
    EXPECT_GT(first["unitsWritten"].toInt(), 0);
    EXPECT_EQ(again["unitsCompared"].toInt(), 256);
    EXPECT_EQ(again["unitsWritten"].toInt(), 0);
    // A full flash compares nothing and writes each of the 65536 / 256 = 256 pages, even though
    // the card already holds the same bytes.
    EXPECT_EQ(full["unitsCompared"].toInt(), 0);
    EXPECT_EQ(full["unitsWritten"].toInt(), 256);
    // 256 page writes of 5 ms against reading 64 KB.
    EXPECT_GT(full["virtualSeconds"].toDouble(), 1.28);
    // The bound is relative, so it does not depend on the exact cost of a port access: comparing
    // has to be at least ten times cheaper than rewriting.
    EXPECT_LT(again["virtualSeconds"].toDouble(), 0.1 * full["virtualSeconds"].toDouble());
}
