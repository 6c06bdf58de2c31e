/*
 * Makes the atomic file write inside an SRAM save or load fail after a given number of bytes, and
 * checks that neither files nor cartridge memory change. Each test first completes one transfer,
 * then arms the fault, compares snapshots of the bench's home folder, and finally repeats the
 * transfer without a fault. The armed fault is state outside the fixture, so TearDown clears it.
 */
#include "DirSnapshot.h"
#include "app/AtomicFile.h"
#include "sram/SramBench.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::reliability;
using namespace talvik::sram;
using namespace talvik::sram::test;
using talvik::test::readFile;
using talvik::test::writeFile;

namespace {

// A 16 MBit MultiROM whose two games keep their saves in SRAM banks 2 and 15.
struct SramWriterFaults : ::testing::Test {
    SramBench bench;
    // Kept so that a saved file can be compared with the bank it came from: row 2 uses bank 15,
    // which starts at 15 * kSramBankBytes.
    QByteArray original = sramPattern(16 * kSramBankBytes);

    void SetUp() override {
        QByteArray table(1, 2);
        table += menuEntry("OWN AT 2", 0x80, 0x02) + menuEntry("OWN AT 15", 0x80, 0x0F);
        bench.insert(link::sim::CartKind::Flash16M, menuImage(table), original);
        bench.analyse();
    }
    // An ASSERT can leave a test while a fault is still armed; without this the next test would
    // inherit it.
    void TearDown() override { injectAtomicWriteFailure(-1, 0); }
    QString lastStatus() const {
        return bench.status().isEmpty() ? QString() : bench.status().last();
    }
};

}  // namespace

TEST_F(SramWriterFaults, SaveCutShortKeepsThePreviousSaveFile) {
    const QString file = bench.path("game.sav");
    ASSERT_EQ(bench.save(1, file), TransferOutcome::Transferred);
    const QByteArray previous = readFile(file);
    // One write fails before its first byte, the other with half a bank written.
    for (const qint64 accepted : {qint64{0}, qint64{kSramBankBytes / 2}}) {
        const DirSnapshot before = snapshotDir(bench.home.path());
        // Armed again in each round, because a fault strikes once: the save after the loop
        // succeeds without disarming anything.
        injectAtomicWriteFailure(0, accepted);
        // Row 2 is saved over the file of row 1, so the contents differ and an overwrite could not
        // go unnoticed.
        EXPECT_EQ(bench.save(2, file), TransferOutcome::FileError);
        // Comparing the whole folder also catches a partial temporary file left behind.
        EXPECT_EQ(snapshotChanges(before, snapshotDir(bench.home.path())), QString());
        EXPECT_EQ(lastStatus(), QStringLiteral("IO-Error %1 (\"game.sav\": ").arg(ENOSPC) +
                                    qt_error_string(ENOSPC) + QLatin1Char(')'));
        EXPECT_TRUE(bench.app.pollingAllowed);
    }
    EXPECT_TRUE(readFile(file) == previous);
    ASSERT_EQ(bench.save(2, file), TransferOutcome::Transferred);
    EXPECT_TRUE(readFile(file) == original.mid(15 * kSramBankBytes, kSramBankBytes));
}

TEST_F(SramWriterFaults, BackupCutShortLoadsNothing) {
    const QString file = bench.path("new.sav");
    writeFile(file, QByteArray(kSramBankBytes, 'N'));
    ASSERT_EQ(bench.load(1, file), TransferOutcome::Transferred);
    // The bank now holds 'N' and the file 'M', so a load that went ahead without its backup would
    // show.
    writeFile(file, QByteArray(kSramBankBytes, 'M'));
    const QByteArray cartBefore = bench.sram(0, 16 * kSramBankBytes);
    const DirSnapshot before = snapshotDir(bench.home.path());

    // No write is spared, so the fault hits the first atomic write of the load, which is its
    // backup.
    injectAtomicWriteFailure(0, 100);
    EXPECT_EQ(bench.load(1, file), TransferOutcome::BackupFailed);
    EXPECT_EQ(snapshotChanges(before, snapshotDir(bench.home.path())), QString());
    EXPECT_TRUE(bench.sram(0, 16 * kSramBankBytes) == cartBefore) << "loaded without a backup";
    EXPECT_TRUE(lastStatus().startsWith("ERROR: Could not keep a backup of \"OWN AT 2\""))
        << lastStatus().toStdString();
    EXPECT_TRUE(bench.app.pollingAllowed);

    ASSERT_EQ(bench.load(1, file), TransferOutcome::Transferred);
    EXPECT_TRUE(bench.sram(2 * kSramBankBytes, kSramBankBytes) == QByteArray(kSramBankBytes, 'M'));
}
