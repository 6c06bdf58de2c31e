/*
 * Checks patching a ROM file on disk with an IPS file, along with the choice of a backup name.
 * patchRomFile reads the ROM, saves the old bytes to the backup folder if one is given, and then
 * writes the patched bytes over the ROM. The order matters: a failed read leaves no backup, and a
 * failed backup leaves the ROM as it was. The tests compare the files on disk with the returned
 * status and the log.
 */
#include "patching/RomFilePatch.h"

#include "IpsBuilder.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "patching/RomBackup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::patching;
using namespace talvik::patching::test;
using namespace talvik::test;

namespace {

struct BackupCase {
    const char* name;
    std::vector<const char*> existing;
    const char* expected;
};

// Puts the files already present into the failure message, since several cases share the same
// name.
void PrintTo(const BackupCase& c, std::ostream* os) {
    *os << c.name << " beside";
    for (const char* name : c.existing) *os << ' ' << name;
    if (c.existing.empty()) *os << " nothing";
}

class BackupNames : public ::testing::TestWithParam<BackupCase> {};

TEST_P(BackupNames, PickTheFirstFreeNumber) {
    const BackupCase& c = GetParam();
    QTemporaryDir dir;
    for (const char* file : c.existing) writeFile(dir.filePath(file), "x");
    EXPECT_EQ(freeBackupPath(dir.path(), QString::fromUtf8(c.name)), dir.filePath(c.expected));
}

// The number goes before the last extension and starts at 2, and a gap is filled: with game.gb and
// game3.gb present the result is game2.gb. It is appended, not added up, so a name ending in v1
// becomes v12.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupNames,
    ::testing::Values(BackupCase{"game.gb", {}, "game.gb"},
                      BackupCase{"game.gb", {"game.gb"}, "game2.gb"},
                      BackupCase{"game.gb", {"game.gb", "game2.gb", "game3.gb"}, "game4.gb"},
                      BackupCase{"game.gb", {"game.gb", "game3.gb"}, "game2.gb"},
                      BackupCase{"game", {"game"}, "game2"},
                      BackupCase{
                          "heirs of nyx.v1.gb", {"heirs of nyx.v1.gb"}, "heirs of nyx.v12.gb"}));

class RomFilePatchTest : public ::testing::Test {
protected:
    // The patch holds a plain record at 0x10 to 0x16, a run of four bytes at 0x20 and a new length
    // of 0x18. That length falls between the two, so cutting the file to it would lose the run and
    // the tests would notice.
    void SetUp() override {
        writeFile(romPath(), m_original);
        writeFile(ipsPath(),
                  ipsHeader() + ipsRecord(0x10, "PATCHED") + ipsRun(0x20, 4, 'r') + ipsEnd(0x18));
    }
    QString romPath() const { return m_dir.filePath("roms/game.gb"); }
    QString ipsPath() const { return m_dir.filePath("fix.ips"); }
    QString backupDir() const { return m_dir.filePath("program/backup"); }
    // Takes the data by value, so the caller's m_original stays as the reference for the backup.
    static QByteArray patchedOnce(QByteArray data) {
        data.replace(0x10, 7, "PATCHED");
        data.replace(0x20, 4, "rrrr");
        return data;
    }

    QTemporaryDir m_dir;
    QByteArray m_original = QByteArray(0x40, '.');
    ManualTickSource m_ticks;
    NullEventPump m_pump;
    // Members are set up in the order they are declared, so the log has to stay below the tick
    // source and the pump it is built from.
    Log m_log{m_ticks, m_pump};
};

TEST_F(RomFilePatchTest, PatchesInFullLengthAfterABackup) {
    const RomFilePatch result = patchRomFile(romPath(), ipsPath(), backupDir(), m_log);
    ASSERT_EQ(result.status, RomFilePatchStatus::Patched);
    // The length from the patch is passed on to the caller, although data and file keep their 0x40
    // bytes.
    EXPECT_EQ(result.newLength, 0x18);
    EXPECT_EQ(result.data, patchedOnce(m_original));
    // The new-length field never shortens the file.
    EXPECT_EQ(readFile(romPath()), patchedOnce(m_original));
    EXPECT_EQ(result.backupPath, QDir(backupDir()).filePath("game.gb"));
    EXPECT_EQ(readFile(result.backupPath), m_original);
    EXPECT_TRUE(m_log.lines().isEmpty());
}

TEST_F(RomFilePatchTest, PatchingTwiceKeepsBothEarlierStates) {
    writeFile(ipsPath(), ipsHeader() + ipsRecord(0, "+") + ipsEnd());
    patchRomFile(romPath(), ipsPath(), backupDir(), m_log);
    // The second run changes no byte, since the ROM already starts with a plus sign, but it still
    // makes a backup. That backup must take a new name, or the unpatched original would be lost.
    const RomFilePatch second = patchRomFile(romPath(), ipsPath(), backupDir(), m_log);
    ASSERT_EQ(second.status, RomFilePatchStatus::Patched);
    QByteArray once = m_original;
    once[0] = '+';
    EXPECT_EQ(readFile(QDir(backupDir()).filePath("game.gb")), m_original);
    EXPECT_EQ(readFile(QDir(backupDir()).filePath("game2.gb")), once);
    EXPECT_EQ(second.backupPath, QDir(backupDir()).filePath("game2.gb"));
}

TEST_F(RomFilePatchTest, WithoutBackupsNothingElseIsWritten) {
    // An empty folder name switches backups off.
    const RomFilePatch result = patchRomFile(romPath(), ipsPath(), QString(), m_log);
    ASSERT_EQ(result.status, RomFilePatchStatus::Patched);
    EXPECT_TRUE(result.backupPath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backupDir()));
    // Also shows that no temporary file stays behind in the ROM folder.
    EXPECT_EQ(QDir(m_dir.filePath("roms")).entryList(QDir::Files), QStringList{"game.gb"});
}

TEST_F(RomFilePatchTest, MissingRomIsLoggedAndWritesNothing) {
    const QString missing = m_dir.filePath("roms/none.gb");
    const RomFilePatch result = patchRomFile(missing, ipsPath(), backupDir(), m_log);
    EXPECT_EQ(result.status, RomFilePatchStatus::ReadFailed);
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The backup folder is not created for a ROM that can't be read.
    EXPECT_FALSE(QFileInfo::exists(backupDir()));
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_TRUE(m_log.lines()[0].contains("ERROR: Can't read ROM " + missing));
}

TEST_F(RomFilePatchTest, FailedBackupLeavesTheRomUntouched) {
    // A plain file under the folder's name means the folder can't be created, so the backup fails
    // before the ROM is written.
    writeFile(backupDir(), "a file where the folder should be");
    const RomFilePatch result = patchRomFile(romPath(), ipsPath(), backupDir(), m_log);
    EXPECT_EQ(result.status, RomFilePatchStatus::BackupFailed);
    EXPECT_EQ(readFile(romPath()), m_original);
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_TRUE(m_log.lines()[0].contains("ERROR: Can't write backup "));
    EXPECT_TRUE(m_log.lines()[0].endsWith("ROM not patched."));
}

TEST_F(RomFilePatchTest, FailedWriteIsLoggedAndKeepsTheBackup) {
    // A ROM that reads fine but lives where no file can be written, not even by root.
    if (!QFileInfo::exists("/proc/version")) GTEST_SKIP() << "needs /proc";
    const QString unwritable = m_dir.filePath("roms/version.gb");
    // The ROM is a symbolic link, so it reads as the kernel's version text while writing through
    // it fails. The backup takes the name of the link, version.gb, not that of its target.
    ASSERT_TRUE(QFile::link("/proc/version", unwritable));
    const QByteArray before = readFile(unwritable);
    ASSERT_FALSE(before.isEmpty());
    const RomFilePatch result = patchRomFile(unwritable, ipsPath(), backupDir(), m_log);
    EXPECT_EQ(result.status, RomFilePatchStatus::WriteFailed);
    EXPECT_EQ(readFile(unwritable), before);
    EXPECT_EQ(readFile(QDir(backupDir()).filePath("version.gb")), before);
    ASSERT_FALSE(m_log.lines().isEmpty());
    // Looks at the last line only. The version text differs in length between systems, and a patch
    // record past its end would log a warning first.
    EXPECT_TRUE(m_log.lines().last().contains("ERROR: Can't write patched ROM " + unwritable));
}

TEST_F(RomFilePatchTest, IpsWarningsAreLoggedAndTheRestIsApplied) {
    // The first record would end at 0x3F + 2 = 65 in a ROM of 64 bytes. It comes before the good
    // one to show that a refused record doesn't stop the rest.
    writeFile(ipsPath(), ipsHeader() + ipsRecord(0x3F, "ab") + ipsRecord(0, "c") + ipsEnd());
    const RomFilePatch result = patchRomFile(romPath(), ipsPath(), QString(), m_log);
    ASSERT_EQ(result.status, RomFilePatchStatus::Patched);
    EXPECT_EQ(readFile(romPath())[0], 'c');
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_TRUE(m_log.lines()[0].endsWith("WARNING: IPS-file fix.ips: Invalid address (65)."));
}

}  // namespace
