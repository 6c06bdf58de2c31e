/*
 * Checks whole save and load jobs of the SRAM manager on simulated cartridges, from the choice of
 * a row to the file, the cartridge's SRAM, the status pane and the log. A job takes its banks from
 * the row's area in the last analysis, so the tests insert and analyse first, then give the
 * command. A load that goes through reads the old save into a backup, writes the banks and
 * compares them. Failures are provoked at different points of that path, and the tests then look
 * at what was left untouched.
 */
#include "SramBench.h"
#include "link/JobLines.h"
#include "sram/CartIdentity.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <functional>

using namespace talvik;
using namespace talvik::sram;
using namespace talvik::sram::test;
using link::sim::CartKind;
using talvik::link::test::takeTotalsLine;
using talvik::test::readFile;
using talvik::test::writeFile;

namespace {

// 16 * 8192 = 131072 bytes, the 128 KB that is also the largest file a load accepts.
constexpr int kAll = 16 * kSramBankBytes;

// Puts the number of entries in one byte in front of them: four entries of 47 bytes give 1 + 188 =
// 189 bytes.
QByteArray table(const std::vector<QByteArray>& entries) {
    QByteArray bytes(1, static_cast<char>(entries.size()));
    for (const QByteArray& e : entries) bytes += e;
    return bytes;
}

// A 16 MBit MultiROM whose games keep their saves at the given SRAM bank bytes.
struct Transfers : ::testing::Test {
    SramBench bench;
    // The SRAM content given to the cartridges, kept unchanged so that it can be compared with
    // files, backups and the cartridge afterwards.
    QByteArray original = sramPattern(kAll);

    // Rows 1 to 4 follow the order of the entries. The low four bits of the last byte are the
    // first bank: 0x3C gives bank 12 and 0x0F bank 15. With 0x30 set the area is four banks long,
    // without it one bank. Row 2 is out of range on purpose, since banks 13 to 16 go past the last
    // bank, 15.
    void insertMenu(CartKind kind = CartKind::Flash16M) {
        bench.insert(
            kind,
            menuImage(
                table({menuEntry("SHARED AT 12", 0x80, 0x3C), menuEntry("SHARED AT 13", 0x80, 0x3D),
                       menuEntry("OWN AT 15", 0x80, 0x0F), menuEntry("OWN AT 2", 0x80, 0x02)})),
            original);
        bench.analyse();
    }
    // Looks for the words that the success messages of save and load share, so one search covers
    // both directions. The message about a backup does not contain them.
    bool successLogged() const {
        for (const QString& line : bench.logged())
            if (line.contains(" SRAM transferred from ")) return true;
        return false;
    }
};

}  // namespace

TEST_F(Transfers, SaveWritesTheAreaBanksInOrder) {
    insertMenu();
    struct Case {
        int row;
        int firstBank;
        int banks;
        QString message;
    };
    for (const Case& c :
         {Case{1, 12, 4, "256kbit SRAM transferred from \"SHARED AT 12\" to \"shared.sav\"."},
          Case{3, 15, 1, "64kbit SRAM transferred from \"OWN AT 15\" to \"own15.sav\"."}}) {
        // Splitting at the quotation marks gives the game as field 1 and the file name as field 3,
        // so the expected message also supplies the name to save under.
        const QString file = bench.path(c.message.section('"', 3, 3));
        // Each case must find its own totals line, not one left by the case before.
        bench.log.clear();
        EXPECT_EQ(bench.save(c.row, file), TransferOutcome::Transferred) << c.row;
        // Row 1 starts at byte 12 * 8192 = 98304 and runs for 32768 bytes, which the message
        // counts as 32 * 8 = 256 kbit.
        EXPECT_TRUE(readFile(file) ==
                    original.mid(c.firstBank * kSramBankBytes, c.banks * kSramBankBytes))
            << c.row;
        EXPECT_EQ(bench.status().last(), c.message);
        QStringList logged = bench.logged();
        // takeTotalsLine() also removes the line it finds from the list, which is why the success
        // message is the last entry afterwards.
        EXPECT_FALSE(
            takeTotalsLine(logged, c.banks * kSramBankBytes, true, "SRAM save job").isEmpty());
        EXPECT_EQ(logged.last(), c.message);
    }
    EXPECT_EQ(bench.pollingAllowedWhileWorking, 0) << "the scan tick stays off the port";
    EXPECT_TRUE(bench.app.pollingAllowed);
}

// The command line names the file: the transfer is the window's, without a dialog.
TEST_F(Transfers, ANamedFileIsTransferredWithoutADialog) {
    insertMenu();
    const QString saved = bench.path("named.sav");
    EXPECT_EQ(bench.watched([&] { return bench.manager.saveToFile(3, saved); }),
              TransferOutcome::Transferred);
    EXPECT_TRUE(readFile(saved) == original.mid(15 * kSramBankBytes, kSramBankBytes));
    EXPECT_EQ(bench.status().last(),
              "64kbit SRAM transferred from \"OWN AT 15\" to \"named.sav\".");

    const QByteArray replacement(kSramBankBytes, 'R');
    const QString loaded = bench.path("replacement.sav");
    writeFile(loaded, replacement);
    EXPECT_EQ(bench.watched([&] { return bench.manager.loadFromFile(4, loaded); }),
              TransferOutcome::Transferred);
    EXPECT_TRUE(bench.sram(2 * kSramBankBytes, kSramBankBytes) == replacement);
    // A load by file name keeps a backup just as one through the dialog does.
    EXPECT_EQ(bench.backups().size(), 1);
    EXPECT_EQ(bench.manager.saveToFile(2, bench.path("x.sav")), TransferOutcome::Refused);

    EXPECT_TRUE(bench.dialogs.requests.empty());
    EXPECT_EQ(bench.pollingAllowedWhileWorking, 0) << "the scan tick stays off the port";
    EXPECT_TRUE(bench.app.pollingAllowed);
}

TEST_F(Transfers, AreasBeyondTheCartAreRefusedBeforeTheDialog) {
    insertMenu();
    // The name tells the bank, the value is the row: row 2 is the area that starts at bank 13.
    const int bank13 = 2;
    EXPECT_EQ(bench.save(bank13, bench.path("x.sav")), TransferOutcome::Refused);
    EXPECT_EQ(bench.load(bank13, bench.path("x.sav")), TransferOutcome::Refused);

    SramBench pack;
    // The analysis hands out a pack's SRAM in order of the games. Four games of 32 KB take banks 0
    // to 3, 4 to 7, 8 to 11 and 12 to 15, so the fifth would start at bank 16, although it needs
    // just one bank.
    pack.insert(CartKind::Flash64M,
                packImage({game("ONE", 3), game("TWO", 3), game("THREE", 3), game("FOUR", 3),
                           game("FIFTH", 2)}),
                original);
    pack.analyse();
    EXPECT_EQ(pack.save(5, pack.path("x.sav")), TransferOutcome::Refused) << "bank 16";
    EXPECT_EQ(pack.save(4, pack.path("four.sav")), TransferOutcome::Transferred) << "12 to 15";

    // The first bench was refused twice, once for each direction, and the pack once. A refusal
    // comes before the dialog, so the only request recorded is the one for the pack's fourth game.
    for (SramBench* b : {&bench, &pack}) {
        EXPECT_EQ(b->status().filter("Not enough SRAM on cart for selected game.").size(),
                  b == &bench ? 2 : 1);
        EXPECT_FALSE(QFile::exists(b->path("x.sav")));
        EXPECT_TRUE(b->app.pollingAllowed);
    }
    EXPECT_EQ(bench.dialogs.requests.size(), 0u);
    EXPECT_EQ(pack.dialogs.requests.size(), 1u);
}

TEST_F(Transfers, LoadChecksTheFileLengthAndUsesItsStart) {
    insertMenu();
    const QString small = bench.path("small.sav");
    writeFile(small, QByteArray(16384, 'S'));
    EXPECT_EQ(bench.load(1, small), TransferOutcome::FileTooSmall);
    EXPECT_EQ(bench.status().last(), "File too small. 256kbit (32kbyte) required");
    EXPECT_TRUE(bench.sram(0, kAll) == original) << "nothing written";
    EXPECT_TRUE(bench.backups().isEmpty());

    const QString large = bench.path("large.sav");
    // 40 KB, of which the last 8 KB differ from the rest: an X anywhere in the SRAM would mean
    // that more than the area was taken from the file.
    const QByteArray file40 = QByteArray(32768, 'L') + QByteArray(8192, 'X');
    writeFile(large, file40);
    EXPECT_EQ(bench.load(1, large), TransferOutcome::Transferred);
    QByteArray expected = original;
    expected.replace(12 * kSramBankBytes, 32768, file40.left(32768));
    EXPECT_TRUE(bench.sram(0, kAll) == expected) << "its first 32 KB into banks 12 to 15";
    EXPECT_EQ(bench.status().last(),
              "256kbit SRAM transferred from \"large.sav\" to \"SHARED AT 12\".");

    const QString one = bench.path("one.sav");
    // One byte short of the single bank that row 4 needs, so the limit is tested at its edge; the
    // size in the message follows the area.
    writeFile(one, QByteArray(8191, 'x'));
    EXPECT_EQ(bench.load(4, one), TransferOutcome::FileTooSmall);
    EXPECT_EQ(bench.status().last(), "File too small. 64kbit (8kbyte) required");
    EXPECT_EQ(bench.pollingAllowedWhileWorking, 0);
}

TEST_F(Transfers, LoadKeepsABackupNamedAfterTheGame) {
    insertMenu();
    const QString file = bench.path("new.sav");
    writeFile(file, QByteArray(8192, 'N'));
    ASSERT_EQ(bench.load(4, file), TransferOutcome::Transferred);

    const QStringList backups = bench.backups();
    ASSERT_EQ(backups.size(), 1);
    // The time in the name goes down to the second and no further, so it cannot by itself keep two
    // quick loads apart.
    EXPECT_TRUE(QRegularExpression("^OWN AT 2_\\d{8}-\\d{6}\\.sav$").match(backups[0]).hasMatch())
        << backups[0].toStdString();
    EXPECT_TRUE(readFile(bench.home.filePath("backup/sram/" + backups[0])) ==
                original.mid(2 * kSramBankBytes, kSramBankBytes));
    EXPECT_TRUE(bench.status().filter("Backup of \"OWN AT 2\" saved as").size() == 1);
    EXPECT_TRUE(bench.sram(2 * kSramBankBytes, kSramBankBytes) == QByteArray(8192, 'N'));

    // Bank 2 now holds the N bytes, but a backup is due all the same. A name used twice would
    // leave one file, and the original save would be gone.
    ASSERT_EQ(bench.load(4, file), TransferOutcome::Transferred);
    EXPECT_EQ(bench.backups().size(), 2) << "a second load in the same second keeps both";
}

TEST_F(Transfers, WriteThatDoesNotStickIsAnErrorAndTheBackupRemains) {
    insertMenu();
    // The simulated cartridge takes the writes and does not keep them, so nothing shows the loss
    // until the banks are read back and compared.
    bench.cart().faults().sramWritesLost = true;
    const QString file = bench.path("lost.sav");
    writeFile(file, QByteArray(32768, 'W'));
    EXPECT_EQ(bench.load(1, file), TransferOutcome::VerifyFailed);

    // The area covers banks 12 to 15 and none of them changed; the message names the first that
    // differs.
    const QString error =
        "ERROR: SRAM of \"SHARED AT 12\" differs from \"lost.sav\" after "
        "writing (bank 12).";
    EXPECT_EQ(bench.status().last(), error);
    QStringList logged = bench.logged();
    EXPECT_FALSE(takeTotalsLine(logged, 32768, true, "SRAM load job").isEmpty())
        << "the banks were written, though they did not stick";
    EXPECT_EQ(logged.last(), error);
    EXPECT_FALSE(successLogged());
    // The old save was read before the first write, so the backup is complete even though the load
    // failed.
    ASSERT_EQ(bench.backups().size(), 1);
    EXPECT_TRUE(readFile(bench.home.filePath("backup/sram/" + bench.backups()[0])) ==
                original.mid(12 * kSramBankBytes, 32768));
    EXPECT_TRUE(bench.app.pollingAllowed);
}

TEST_F(Transfers, BankBeyondTheFourMbitLimitEndsTheTransferCleanly) {
    // Size code 4 is 128 KB, so the area is banks 0 to 15. That fits the general limit of 16
    // banks, but this card serves banks 0 to 3 only. The outcome is therefore LinkRefused from the
    // bank access, not the Refused that an area out of range gets before the dialog.
    bench.insert(CartKind::Flash4M, game("BIG SAVE", 4), original);
    bench.analyse();
    ASSERT_EQ(bench.manager.contents().area(1), (SramArea{3, 0}));
    const QString file = bench.path("big.sav");
    writeFile(file, QByteArray(kAll, 'B'));
    EXPECT_EQ(bench.save(1, bench.path("saved.sav")), TransferOutcome::LinkRefused);
    EXPECT_EQ(bench.load(1, file), TransferOutcome::LinkRefused);

    EXPECT_FALSE(QFile::exists(bench.path("saved.sav"))) << "no file of stale buffer contents";
    // The backup needs the same banks as the load and is read first, so bank 4 is refused before
    // anything is written.
    EXPECT_TRUE(bench.sram(0, kAll) == original) << "the backup read stopped the load";
    EXPECT_TRUE(bench.backups().isEmpty());
    EXPECT_FALSE(successLogged());
    EXPECT_EQ(bench.status().filter("ERROR: SRAM bank 4 is beyond").size(), 2);
    EXPECT_TRUE(bench.app.pollingAllowed);
    EXPECT_TRUE(QDir(bench.home.path()).entryList({"*.sav*"}, QDir::Files).contains("big.sav"));
    // The one file is big.sav, which the test wrote itself. A partly written save left under
    // another name would raise the count.
    EXPECT_EQ(QDir(bench.home.path()).entryList(QDir::Files).size(), 1) << "no temporary left";
}

TEST_F(Transfers, CameraIsSavedWhole) {
    bench.insert(CartKind::Camera, {}, original);
    bench.analyse();
    const QString file = bench.path("camera.sav");
    ASSERT_EQ(bench.save(1, file), TransferOutcome::Transferred);
    // All 16 banks go into one file: 128 KB, or 1024 kbit in the message.
    EXPECT_EQ(readFile(file).size(), 131072);
    EXPECT_TRUE(readFile(file) == original);
    EXPECT_EQ(bench.status().last(),
              "1024kbit SRAM transferred from \"Gameboy Camera\" to \"camera.sav\".");
}

TEST_F(Transfers, RoundTripGivesTheSameFile) {
    insertMenu(CartKind::Flash64M);
    const QString first = bench.path("first.sav");
    const QString second = bench.path("second.sav");
    ASSERT_EQ(bench.save(1, first), TransferOutcome::Transferred);
    // Wiping the SRAM makes the load do the work: without it the second save would match even if
    // the load had written nothing.
    bench.cart().sramBytes().assign(kAll, 0x00);
    ASSERT_EQ(bench.load(1, first), TransferOutcome::Transferred);
    ASSERT_EQ(bench.save(1, second), TransferOutcome::Transferred);
    EXPECT_TRUE(readFile(first) == readFile(second));
    EXPECT_TRUE(readFile(second) == original.mid(12 * kSramBankBytes, 32768));
}

// A transfer that reached the cartridge ends with its time and rate, for the bytes of the save
// that reached the file or the cartridge; one that stopped before has nothing to time.
TEST_F(Transfers, EveryTransferThatReachesTheCartEndsWithItsTotals) {
    // The fixture's own bench serves just as a folder for the input files here; each case runs on
    // a fresh bench, so no cartridge state carries over.
    const QString in = bench.path("in.sav");
    writeFile(in, QByteArray(kAll, 'I'));
    const QString small = bench.path("small.sav");
    writeFile(small, QByteArray(100, 'S'));
    struct Case {
        const char* name;
        std::function<TransferOutcome(SramBench&)> run;
        QString job;  // empty: no totals line
        // Counts the bytes of the save, not of the file. The load takes 8192 bytes for its single
        // bank out of a 128 KB file. The save from the 4 MBit card stops at bank 4 and leaves no
        // file, so it is timed with 0 bytes.
        qint64 bytes;
    };
    const std::vector<Case> cases = {
        {"save", [](SramBench& b) { return b.save(1, b.path("out.sav")); }, "SRAM save job", 32768},
        {"load", [&](SramBench& b) { return b.load(3, in); }, "SRAM load job", 8192},
        {"save beyond the 4 MBit card's banks",
         [](SramBench& b) {
             b.insert(CartKind::Flash4M, game("BIG SAVE", 4), sramPattern(kAll));
             b.analyse();
             return b.save(1, b.path("big.sav"));
         },
         "SRAM save job", 0},
        {"save to a folder that is not there",
         [](SramBench& b) { return b.save(4, b.path("none/out.sav")); }, "", 0},
        {"load of a file too small", [&](SramBench& b) { return b.load(1, small); }, "", 0},
        {"cancelled", [](SramBench& b) { return b.save(1, std::nullopt); }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SramBench b;
        b.insert(CartKind::Flash16M,
                 menuImage(table({menuEntry("SHARED AT 12", 0x80, 0x3C),
                                  menuEntry("OWN AT 15", 0x80, 0x0F),
                                  menuEntry("OWN AT 2", 0x80, 0x02)})),
                 original);
        b.analyse();
        // Removes the lines of the analysis, so that what is logged from here on comes from the
        // case itself.
        b.log.clear();
        c.run(b);
        QStringList logged = b.logged();
        if (c.job.isEmpty()) {
            EXPECT_EQ(logged.filter(" job took ").size(), 0) << logged.join('\n').toStdString();
            continue;
        }
        ASSERT_FALSE(logged.isEmpty());
        // Has to be read before takeTotalsLine(), which takes the line out of the list. Comparing
        // the two shows that the totals come last, after the success or error message.
        const QString last = logged.last();
        EXPECT_EQ(takeTotalsLine(logged, c.bytes, true, c.job), last)
            << "the closing line, with the simulated hardware's time\n"
            << last.toStdString();
    }
}

TEST_F(Transfers, DialogsFollowTheLastDirectory) {
    insertMenu();
    // Loads and saves share this one folder, and it follows the file of the last completed
    // transfer: "start" for the first two dialogs, "a" after the save there, "b" after the load
    // from there.
    bench.manager.transfer().setSramDir(bench.path("start"));
    QDir().mkpath(bench.path("a"));
    QDir().mkpath(bench.path("b"));
    writeFile(bench.path("b/in.sav"), QByteArray(8192, 'i'));

    EXPECT_EQ(bench.save(4, std::nullopt), TransferOutcome::Cancelled);
    EXPECT_EQ(bench.save(4, bench.path("a/out.sav")), TransferOutcome::Transferred);
    EXPECT_EQ(bench.load(4, bench.path("b/in.sav")), TransferOutcome::Transferred);
    EXPECT_EQ(bench.save(4, std::nullopt), TransferOutcome::Cancelled);

    const auto& requests = bench.dialogs.requests;
    // Cancelled dialogs count too, since the scripted dialogs record a request before they answer
    // it.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(bench.dialogs.kinds, (QStringList{"save", "save", "open", "save"}));
    EXPECT_EQ(requests[0].startDir, bench.path("start"));
    EXPECT_EQ(requests[1].startDir, bench.path("start")) << "a cancel changes nothing";
    EXPECT_EQ(requests[2].startDir, bench.path("a"));
    EXPECT_EQ(requests[3].startDir, bench.path("b"));
    EXPECT_EQ(bench.manager.transfer().sramDir(), bench.path("b"));
    for (const FileDialogRequest& r : requests) {
        EXPECT_EQ(r.filter, "Gameboy SRAM-files (*.SAV)|*.sav|All files (*.*)|*.*");
        EXPECT_EQ(r.defaultExtension, "sav");
        EXPECT_TRUE(r.folderMustExist);
    }
    EXPECT_TRUE(requests[0].promptOverwrite);
    EXPECT_TRUE(requests[2].fileMustExist);
}

TEST_F(Transfers, RowsWithoutAnAreaOfThisAnalysisTransferNothing) {
    // No cartridge has been analysed yet, so there is no row to complain about: the command ends
    // without a message.
    EXPECT_EQ(bench.save(1, bench.path("x.sav")), TransferOutcome::NotValid);
    EXPECT_EQ(bench.status(), QStringList{}) << "nothing at all before an analysis";

    insertMenu();
    bench.device.takeCartridge();
    bench.insert(CartKind::PlainRom, game("NO SAVE", 0));
    bench.analyse();
    ASSERT_TRUE(bench.manager.contents().valid);
    // The new analysis is valid but has left the old area of row 1 in place, kind 2 at bank 12. An
    // area by itself is therefore no proof that the row has a save; a load that relied on it would
    // write to banks 12 to 15.
    ASSERT_EQ(bench.manager.contents().area(1), (SramArea{2, 12})) << "left from the menu";
    EXPECT_EQ(bench.load(1, bench.path("x.sav")), TransferOutcome::Refused);
    EXPECT_EQ(bench.status().last(), "No SRAM-Game selected.");

    bench.device.takeCartridge();
    // The analysis itself accepts a size code it has no area for. The refusal comes when the row
    // is used, and names the code.
    bench.insert(CartKind::PlainRom, game("ODD SIZE", 5));
    bench.analyse();
    EXPECT_EQ(bench.save(1, bench.path("x.sav")), TransferOutcome::Refused);
    EXPECT_EQ(bench.status().last(), "SRAM size code 5 of selected game is not supported.");
    EXPECT_EQ(bench.dialogs.requests.size(), 0u);
}

TEST_F(Transfers, UnwritableFileIsAnIoErrorWithoutSuccess) {
    insertMenu();
    const QString file = bench.path("missing/dir/out.sav");
    EXPECT_EQ(bench.save(4, file), TransferOutcome::FileError);
    // Number and text are taken from the system the test runs on, so the expected message holds
    // wherever ENOENT has another value or wording.
    EXPECT_EQ(bench.status().last(), QStringLiteral("IO-Error %1 (\"out.sav\": ").arg(ENOENT) +
                                         qt_error_string(ENOENT) + QLatin1Char(')'));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(successLogged());
    EXPECT_TRUE(bench.app.pollingAllowed);
}

// What is not a save file is refused before the cartridge is touched, with a number that is
// not 0 and the reason: a folder, a FIFO or a device is never opened as one, and a file larger
// than any cartridge's SRAM is not read whole.
TEST_F(Transfers, WhatIsNoSaveFileIsAnIoErrorThatSaysWhy) {
    insertMenu();
    const QString folder = bench.path("saves");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = bench.path("pipe.sav");
    // Opening a FIFO for reading blocks until someone writes to it, so a load that opened this
    // path would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = bench.path("huge.sav");
    // One byte over the limit: 131073 bytes are refused, while a file of exactly 128 KB is loaded
    // in other tests.
    writeFile(huge, QByteArray(kAll + 1, 'H'));
    struct Case {
        bool save;
        QString path;
        QString status;
    };
    const Case cases[] = {
        {true, folder, QStringLiteral("IO-Error %1 (\"saves\": it is a folder)").arg(EISDIR)},
        {false, folder, QStringLiteral("IO-Error %1 (\"saves\": it is a folder)").arg(EISDIR)},
        {false, fifo,
         QStringLiteral("IO-Error %1 (\"pipe.sav\": it is not a plain file)").arg(EINVAL)},
        {false, QStringLiteral("/dev/zero"),
         QStringLiteral("IO-Error %1 (\"zero\": it is not a plain file)").arg(EINVAL)},
        {false, huge,
         QStringLiteral("IO-Error %1 (\"huge.sav\": it is larger than 128 KB)").arg(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const TransferOutcome outcome = c.save ? bench.save(4, c.path) : bench.load(4, c.path);
        EXPECT_EQ(outcome, TransferOutcome::FileError);
        EXPECT_EQ(bench.status().last(), c.status);
        // The cases share one bench, so this also makes sure that each starts from the same
        // untouched cartridge.
        EXPECT_TRUE(bench.sram(0, kAll) == original);
        EXPECT_TRUE(bench.backups().isEmpty());
        // A save that puts a finished file in the place of the old one must not do so with a
        // folder.
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_FALSE(successLogged());
    EXPECT_TRUE(bench.app.pollingAllowed);
}

TEST_F(Transfers, NoBackupNoLoad) {
    insertMenu();
    // A plain file of that name keeps the folder backup/sram from being created. Unlike a folder
    // without write permission, this also works when the tests run as root.
    writeFile(bench.home.filePath("backup"), "a file where the backup folder should be");
    const QString file = bench.path("new.sav");
    writeFile(file, QByteArray(8192, 'N'));
    EXPECT_EQ(bench.load(4, file), TransferOutcome::BackupFailed);
    EXPECT_TRUE(bench.status().last().startsWith("ERROR: Could not keep a backup of \"OWN AT 2\""));
    EXPECT_TRUE(bench.sram(0, kAll) == original) << "the save stays as it was";
    EXPECT_FALSE(successLogged());
}

TEST_F(Transfers, SecondCommandDuringATransferIsTurnedAway) {
    insertMenu();
    std::optional<TransferOutcome> inner;
    // The pump runs in the middle of the outer save, which makes it the place to issue a second
    // command. The first result is kept and stops further attempts; if the pump never ran, inner
    // would stay empty and the comparison with Busy would fail.
    bench.pump.onPump = [&] {
        if (!inner) inner = bench.manager.loadMarked(4, bench.dialogs);
    };
    EXPECT_EQ(bench.save(1, bench.path("outer.sav")), TransferOutcome::Transferred);
    EXPECT_EQ(inner, TransferOutcome::Busy);
    EXPECT_TRUE(readFile(bench.path("outer.sav")) == original.mid(12 * kSramBankBytes, 32768));
    // The inner command was a load, so an unchanged SRAM shows that it wrote nothing.
    EXPECT_TRUE(bench.sram(0, kAll) == original);
}

TEST_F(Transfers, ReanalyseDuringATransferWaitsForIt) {
    insertMenu();
    // insertMenu() has logged an analysis already; without clearing, the exact comparison of the
    // log below could not tell it from one made during the transfer.
    bench.log.clear();
    bench.pump.onPump = [&] {
        bench.pump.onPump = nullptr;
        bench.manager.reanalyseCart();
    };
    EXPECT_EQ(bench.save(1, bench.path("outer.sav")), TransferOutcome::Transferred);
    QStringList logged = bench.logged();
    EXPECT_FALSE(takeTotalsLine(logged, 32768, true, "SRAM save job").isEmpty());
    // The totals line has been taken out above, so the success message must be all that is left.
    EXPECT_EQ(logged,
              QStringList{"256kbit SRAM transferred from \"SHARED AT 12\" to \"outer.sav\"."})
        << "no analysis in between";
    EXPECT_EQ(bench.pollingAllowedWhileWorking, 0);
    EXPECT_TRUE(bench.app.pollingAllowed);
}

// After a swap the rows describe the cartridge that left: nothing may be read or written by
// them, whether the swap came before the click or while the file dialog was open.
TEST_F(Transfers, SwappedCartIsAnalysedAgainInsteadOfTransferred) {
    // Its first entry uses bank 5, the same as row 1 of the cartridge analysed before. The area of
    // the row is thus equal on both, and comparing areas would not reveal the swap.
    const QByteArray otherTable =
        table({menuEntry("OTHER AT 5", 0x80, 0x05), menuEntry("OTHER AT 12", 0x80, 0x3C)});
    struct Swap {
        const char* name;
        std::function<void(SramBench&)> swap;
        const char* analysed;  // the new analysis's first status line
    };
    const std::vector<Swap> swaps = {
        {"another MultiROM",
         [&](SramBench& b) { b.swap(CartKind::Flash16M, menuImage(otherTable), original); },
         "TALVIK - cart found."},
        {"a single game",
         [&](SramBench& b) { b.swap(CartKind::Flash16M, game("OTHER GAME", 2), original); },
         "Cart \"OTHER GAME\" found."},
        {"a pack",
         [&](SramBench& b) {
             b.swap(CartKind::Flash16M, packImage({game("PACKED", 2)}), original);
         },
         "GBPACK - cart found."},
        {"nothing", [](SramBench& b) { b.device.takeCartridge(); }, "No Cart found"},
    };
    const QString refusal = QStringLiteral(
        "ERROR: The cart was changed after it was analysed. Nothing transferred; select the "
        "game again.");
    // Makes sure that the first swap is a hard one: both cartridges have the same identity in bank
    // 0, so the difference has to be found in the table. The header ends at 0x14F, hence the first
    // 0x150 bytes.
    ASSERT_EQ(IdentityOfBank0(library::DecodeHeader(menuImage(otherTable).left(0x150))),
              IdentityOfBank0(library::DecodeHeader(menuImage(table({})).left(0x150))))
        << "every MultiROM starts with the same bank 0";

    // Four swaps, before or during the dialog, in both directions: 16 runs, each on a bench of its
    // own.
    for (const Swap& s : swaps) {
        for (const bool whileDialogOpen : {false, true}) {
            for (const bool toFile : {true, false}) {
                SCOPED_TRACE(std::string(s.name) + (whileDialogOpen ? ", dialog open" : "") +
                             (toFile ? ", save" : ", load"));
                SramBench b;
                b.insert(CartKind::Flash16M, menuImage(table({menuEntry("MINE AT 5", 0x80, 0x05)})),
                         original);
                b.analyse();
                const QString file = b.path("file.sav");
                if (!toFile) writeFile(file, QByteArray(8192, 'F'));
                if (whileDialogOpen)
                    b.dialogs.whileOpen = [&] { s.swap(b); };
                else
                    s.swap(b);

                const TransferOutcome outcome = toFile ? b.save(1, file) : b.load(1, file);
                EXPECT_EQ(outcome, TransferOutcome::CartChanged);
                // A swap before the command is noticed without asking for a file; one made during
                // the dialog leaves the one request.
                EXPECT_EQ(b.dialogs.requests.size(), whileDialogOpen ? 1u : 0u);
                EXPECT_EQ(b.status().last(), refusal);
                // The first line belongs to the new analysis and the last is the refusal, so the
                // pane no longer shows the analysis of the cartridge that left.
                EXPECT_EQ(b.status().first(), QString::fromLatin1(s.analysed));
                if (toFile) EXPECT_FALSE(QFile::exists(file));
                // With the slot empty there is no SRAM to compare. The other swaps bring in a
                // cartridge with the same original content.
                if (!toFile && b.device.cartridge().kind() != CartKind::None)
                    EXPECT_TRUE(b.sram(0, kAll) == original) << "no bank written";
                EXPECT_TRUE(b.backups().isEmpty());
                EXPECT_TRUE(b.app.pollingAllowed);
                EXPECT_EQ(b.pollingAllowedWhileWorking, 0);
            }
        }
    }
}

TEST_F(Transfers, SameCartPutBackAndPacksOfOtherGames) {
    insertMenu();
    // An image built anew from the same entries, put in without a scan tick: the comparison goes
    // by content, so the rows remain valid.
    bench.swap(CartKind::Flash16M,
               QByteArray(menuImage(table(
                   {menuEntry("SHARED AT 12", 0x80, 0x3C), menuEntry("SHARED AT 13", 0x80, 0x3D),
                    menuEntry("OWN AT 15", 0x80, 0x0F), menuEntry("OWN AT 2", 0x80, 0x02)}))),
               original);
    EXPECT_EQ(bench.save(3, bench.path("same.sav")), TransferOutcome::Transferred)
        << "the same cartridge put back is no swap";

    SramBench packs;
    const QByteArray first = packImage({game("ONE", 2), game("TWO", 3)});
    packs.insert(CartKind::Flash16M, first, original);
    packs.analyse();
    // Menu, first game and all sizes are equal, and just the second game differs. The pack is
    // recognised as another one only if the games behind the menu are compared as well.
    packs.swap(CartKind::Flash16M, packImage({game("ONE", 2), game("THREE", 3)}), original);
    EXPECT_EQ(packs.save(2, packs.path("pack.sav")), TransferOutcome::CartChanged)
        << "the pack tool's menu is the same on every pack";
    EXPECT_EQ(packs.manager.grid().row(2).name.trimmed(), QStringLiteral("THREE"));
    // The refusal has analysed the new pack, so the same row now stands for THREE and the repeated
    // command goes through.
    EXPECT_EQ(packs.save(2, packs.path("pack.sav")), TransferOutcome::Transferred);
}

// Whatever becomes of a transfer, the cartridge's RAM is left disabled, so a pulled or powered
// down cartridge takes no stray write into its saves.
TEST_F(Transfers, CartRamIsDisabledAfterEveryTransfer) {
    struct Case {
        const char* name;
        std::function<TransferOutcome(SramBench&)> run;
        TransferOutcome outcome;
    };
    // 128 KB is enough for any area used below; a load takes just the start it needs.
    const QString in = bench.path("in.sav");
    writeFile(in, QByteArray(kAll, 'I'));
    const std::vector<Case> cases = {
        {"save", [](SramBench& b) { return b.save(1, b.path("out.sav")); },
         TransferOutcome::Transferred},
        {"load", [&](SramBench& b) { return b.load(1, in); }, TransferOutcome::Transferred},
        {"load that does not stick",
         [&](SramBench& b) {
             // The fault is set on the bench of this case alone, so the cases after it write
             // normally.
             b.cart().faults().sramWritesLost = true;
             return b.load(3, in);
         },
         TransferOutcome::VerifyFailed},
        {"save to a folder that is not there",
         [](SramBench& b) { return b.save(4, b.path("none/out.sav")); },
         TransferOutcome::FileError},
        {"save beyond the 4 MBit card's banks",
         [](SramBench& b) {
             b.insert(CartKind::Flash4M, game("BIG SAVE", 4), sramPattern(kAll));
             b.analyse();
             return b.save(1, b.path("big.sav"));
         },
         TransferOutcome::LinkRefused},
        {"load beyond the 4 MBit card's banks",
         [&](SramBench& b) {
             // Replaces the cartridge inserted by the loop and analyses it, so row 1 is the area
             // of 16 banks and the transfer stops at bank 4.
             b.insert(CartKind::Flash4M, game("BIG SAVE", 4), sramPattern(kAll));
             b.analyse();
             return b.load(1, in);
         },
         TransferOutcome::LinkRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SramBench b;
        b.insert(CartKind::Flash16M,
                 menuImage(table(
                     {menuEntry("SHARED AT 12", 0x80, 0x3C), menuEntry("OWN AT 15", 0x80, 0x0F),
                      menuEntry("OWN AT 2", 0x80, 0x02), menuEntry("OWN AT 3", 0x80, 0x03)})),
                 original);
        b.analyse();
        // The outcome is checked as well, so that each case is known to have ended where its name
        // says before the state of the RAM is judged.
        EXPECT_EQ(c.run(b), c.outcome);
        EXPECT_FALSE(b.cart().ramEnabled());
    }
}
