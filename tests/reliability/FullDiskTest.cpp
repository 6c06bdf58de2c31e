/*
 * Lets each of the program's file writers run into a full disk and checks that it reports the
 * failure and leaves the existing files as they were. A table holds one entry per writer, and a
 * parameterized test takes each through three generations: one with room, one on the full disk,
 * and one after space is freed. Directory snapshots around the second show whether anything was
 * damaged or left behind. SRAM transfers have their own test, since a load must also leave the
 * cartridge alone when its backup cannot be written.
 */
#include "DirSnapshot.h"
#include "app/IniSettingsStore.h"
#include "library/LibraryCache.h"
#include "multirom/ComposerFixture.h"
#include "multirom/ImageBuilder.h"
#include "multirom/TmrList.h"
#include "patching/PatchStoreFile.h"
#include "patching/RomFilePatch.h"
#include "sram/SramBench.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <functional>

using namespace talvik;
using namespace talvik::reliability;
using talvik::test::readFile;
using talvik::test::SmallTmpfs;

namespace {

// Makes the composer fixture usable as a plain member of another test. The using declarations make
// the listed members public for the lambdas in the table, and the empty TestBody makes the class
// concrete so that it can be created.
struct Bench : multirom::test::ComposerFixture {
    using ComposerFixture::addFiveLibraryGames, ComposerFixture::writeMenu, ComposerFixture::dir,
        ComposerFixture::pump, ComposerFixture::log, ComposerFixture::patches,
        ComposerFixture::libraryRows, ComposerFixture::entries, ComposerFixture::list;
    void TestBody() override {}
    QStringList messages() const { return talvik::test::logMessages(log.lines()); }
};

// One of the program's files, small as it is in everyday use: each of them used to end as an
// empty file, reported as written, when the disk ran full. `write` writes generation `gen` of it
// into `disk` and returns whether it says it was written; `reported` tells whether the user was
// told, where the writer tells the user.
struct Writer {
    const char* name;
    std::function<bool(Bench&, const SmallTmpfs& disk, int gen)> write;
    std::function<bool(Bench&)> reported;
};

// Only the last line counts, so a message followed by another does not pass. The empty check comes
// first because last() needs a non-empty list.
bool LastLogLineStartsWith(Bench& b, const char* text) {
    const QStringList lines = b.messages();
    return !lines.isEmpty() && lines.last().startsWith(QString::fromLatin1(text));
}

const Writer kWriters[] = {
    {"TALVIK.ini",
     [](Bench&, const SmallTmpfs& disk, int gen) {
         IniSettingsStore store(disk.filePath(QStringLiteral("TALVIK.ini")));
         store.setInteger(QStringLiteral("Software\\TALVIK"), QStringLiteral("SplitHeight"), gen);
         QString error;
         // A failure without an error text counts as written, so a writer that fails silently on
         // the full disk fails the test. The other entries that ask for an error text follow the
         // same rule.
         return store.flush(&error) || error.isEmpty();
     },
     nullptr},
    {"cache.dat",
     [](Bench& b, const SmallTmpfs& disk, int gen) {
         library::LibraryCache cache;
         b.libraryRows.setCell(1, library::Column::Title, QStringLiteral("GEN %1").arg(gen));
         QString error;
         return cache.write(disk.filePath(QStringLiteral("cache.dat")), b.libraryRows, b.pump,
                            &error) ||
                error.isEmpty();
     },
     nullptr},
    {"patch.dat",
     [](Bench& b, const SmallTmpfs& disk, int gen) {
         b.patches.appendEntry({b.patches.takeNextId(), QStringLiteral("Patch %1").arg(gen),
                                patching::kKindGameGenie, QStringLiteral("00A-17B-C49")});
         QString error;
         return patching::SavePatchStore(b.patches, disk.filePath(QStringLiteral("patch.dat")),
                                         &error) ||
                error.isEmpty();
     },
     nullptr},
    {"list.tmr",
     [](Bench& b, const SmallTmpfs& disk, int gen) {
         // Library rows are counted from 1 here, and the remainder keeps the row in range: with
         // five rows, generations 1, 2 and 3 pick rows 2, 3 and 4.
         b.list.AddFromLibrary(gen % b.libraryRows.count() + 1, true);
         return multirom::SaveTmrListTo(disk.filePath(QStringLiteral("list.tmr")), b.entries,
                                        b.patches, b.log);
     },
     [](Bench& b) {
         return LastLogLineStartsWith(
             b, "IO-Error 101 occured when trying to save MultiROM-list \"list.tmr\"");
     }},
    {"talvik.log",
     [](Bench& b, const SmallTmpfs& disk, int gen) {
         b.log.append(QStringLiteral("generation %1").arg(gen));
         QString error;
         return b.log.saveTo(disk.filePath(QStringLiteral("talvik.log")), &error) ||
                error.isEmpty();
     },
     nullptr},
    {"image.gbc",
     [](Bench& b, const SmallTmpfs& disk, int gen) {
         b.list.AddFromLibrary(gen % b.libraryRows.count() + 1, true);
         const multirom::BuildOutcome outcome =
             multirom::BuildMultiRomImage({b.entries, {}, b.writeMenu(), b.patches, b.log},
                                          disk.filePath(QStringLiteral("image.gbc")));
         return outcome.written() || outcome.message.isEmpty();
     },
     nullptr},
    {"backup of a patched ROM",
     [](Bench& b, const SmallTmpfs& disk, int gen) {
         const QString ips = b.dir.filePath(QStringLiteral("fix.ips"));
         // The patch and the ROM are in the bench's own folder, so only the backup goes to the
         // small disk and a failure there comes from the backup. The generation number in the
         // patch gives each round different bytes to write, which makes a patch applied without
         // its backup visible in the ROM.
         talvik::test::writeFile(ips, ipsPatch(0x150, "GEN" + QByteArray::number(gen)));
         return patching::patchRomFile(b.dir.filePath(QStringLiteral("GAME1.gb")), ips,
                                       disk.filePath(QStringLiteral("backup")), b.log)
                    .status == patching::RomFilePatchStatus::Patched;
     },
     [](Bench& b) { return LastLogLineStartsWith(b, "ERROR: Can't write backup "); }},
};

class FullDisk : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
        bench.addFiveLibraryGames();
    }
    SmallTmpfs disk{512};
    Bench bench;
};

// Prints the name alone, as the function objects in a Writer have no readable form.
void PrintTo(const Writer& writer, std::ostream* os) {
    *os << writer.name;
}

}  // namespace

TEST_P(FullDisk, WriterSaysSoAndKeepsWhatWasThere) {
    const Writer& writer = GetParam();
    ASSERT_TRUE(writer.write(bench, disk, 1)) << "the writer does not work at all";
    // Read after the first generation, because the patching writer has already changed this ROM
    // once by then.
    const QByteArray gameBefore = readFile(bench.dir.filePath(QStringLiteral("GAME1.gb")));
    disk.fill();
    // Taken after filling, so that whatever takes up the space is part of both snapshots and does
    // not appear as a new file.
    const DirSnapshot before = snapshotDir(disk.path());
    EXPECT_FALSE(writer.write(bench, disk, 2)) << "a full disk reported as written";
    // An entry with nullptr here holds an empty function, which tests as false and must not be
    // called.
    if (writer.reported)
        EXPECT_TRUE(writer.reported(bench)) << bench.messages().join('\n').toStdString();
    EXPECT_EQ(snapshotChanges(before, snapshotDir(disk.path())), QString());
    EXPECT_TRUE(readFile(bench.dir.filePath(QStringLiteral("GAME1.gb"))) == gameBefore)
        << "a ROM patched without its backup";
    // The same bench is used again, so this also shows that the failed attempt left the writer
    // able to work.
    disk.unfill();
    EXPECT_TRUE(writer.write(bench, disk, 3));
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDisk, ::testing::ValuesIn(kWriters), [](const auto& info) {
    // Drops what a test name may not contain: "TALVIK.ini" becomes "TALVIKini". Names in the table
    // must still differ after this. The cast is needed because isalnum is undefined for negative
    // char values.
    std::string name;
    for (const char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

// The save of an SRAM game, and the backup a load keeps of the save it replaces: 8 KB each.
TEST(FullDiskSram, SaveAndBackupFailAndTheCartridgeKeepsItsSave) {
    SmallTmpfs disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    using namespace talvik::sram;
    using namespace talvik::sram::test;
    SramBench bench;
    const QByteArray original = sramPattern(16 * kSramBankBytes);
    QByteArray table(1, 1);
    table += menuEntry("OWN AT 2", 0x80, 0x02);
    bench.insert(link::sim::CartKind::Flash16M, menuImage(table), original);
    bench.analyse();
    // Points the program's folder at the small disk, so that the backup made by a load meets the
    // full disk too.
    bench.app.programDir = disk.path() + QLatin1Char('/');
    const QString save = disk.filePath(QStringLiteral("game.sav"));
    const QString load = bench.path("new.sav");
    // Written before the disk is filled, with bytes unlike the pattern on the cartridge, so a load
    // that went ahead would show up in the comparison below.
    talvik::test::writeFile(load, QByteArray(kSramBankBytes, 'N'));
    // Leaves a complete save on the disk, which the failing save to the same path must not damage.
    ASSERT_EQ(bench.save(1, save), TransferOutcome::Transferred);
    disk.fill();
    const DirSnapshot before = snapshotDir(disk.path());

    EXPECT_EQ(bench.save(1, save), TransferOutcome::FileError);
    EXPECT_TRUE(bench.status().last().startsWith(QStringLiteral("IO-Error %1 ").arg(ENOSPC)))
        << bench.status().last().toStdString();
    EXPECT_EQ(bench.load(1, load), TransferOutcome::BackupFailed);
    EXPECT_TRUE(bench.status().last().startsWith("ERROR: Could not keep a backup of \"OWN AT 2\""))
        << bench.status().last().toStdString();
    // Compares all 16 banks, so a write to a bank other than the game's own is noticed as well.
    EXPECT_TRUE(bench.sram(0, 16 * kSramBankBytes) == original) << "loaded without a backup";
    EXPECT_EQ(snapshotChanges(before, snapshotDir(disk.path())), QString());
    const QStringList status = bench.status();
    // The status lines still include the first save, so exactly one success is expected. A second
    // would mean that the failed save or load also claimed to have worked.
    EXPECT_EQ(std::count_if(status.begin(), status.end(),
                            [](const QString& line) {
                                return line.contains(QStringLiteral(" SRAM transferred from "));
                            }),
              1)
        << "only the save before the disk ran full succeeds";
}
