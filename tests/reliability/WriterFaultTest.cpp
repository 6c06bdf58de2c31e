/*
 * Runs a table of file writers through one test that cuts their atomic writes short. A writer
 * first completes generation 0, then fails at generation 1 after 0, 1 and 37 accepted bytes, and
 * must report each failure and leave the folder as it was. Generation 2 is then written without a
 * fault and must change the folder, which shows that the comparison can see a write at all. Inputs
 * that change between generations live in a second folder, outside the snapshots.
 */
#include "DirSnapshot.h"
#include "app/AtomicFile.h"
#include "app/IniSettingsStore.h"
#include "library/LibraryCache.h"
#include "multirom/ComposerFixture.h"
#include "multirom/ImageBuilder.h"
#include "multirom/TmrList.h"
#include "patching/PatchStoreFile.h"
#include "patching/RomFilePatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <functional>

using namespace talvik;
using namespace talvik::reliability;
using talvik::test::readFile;
using talvik::test::writeFile;

namespace {

// One writer of the program: `write` produces the contents of generation `gen`, so that every
// generation differs from the one before; `filesToSpare` are the files it completes before the
// one whose write is cut short; new files may stay behind in `keepsNewFilesIn` only.
struct Writer {
    const char* name;
    int filesToSpare;
    const char* keepsNewFilesIn;
    std::function<bool(struct WriterBench&, int gen)> write;
};

// GoogleTest finds this by overload and uses it to print the parameter, which would otherwise
// appear as raw bytes.
void PrintTo(const Writer& writer, std::ostream* os) {
    *os << writer.name;
}

// Reuses a test fixture as a plain member object. The using-declarations make its members public,
// so that the writer lambdas can reach them.
struct WriterBench : multirom::test::ComposerFixture {
    using ComposerFixture::addFiveLibraryGames, ComposerFixture::addLibraryPath,
        ComposerFixture::writeMenu, ComposerFixture::dir, ComposerFixture::pump,
        ComposerFixture::log, ComposerFixture::patches, ComposerFixture::libraryRows,
        ComposerFixture::entries, ComposerFixture::list;
    // Written outside `dir`, where it would show up as a change of its own. The last field is the
    // seed, so each generation gets other contents.
    QString writeRomAside(const QString& name, int gen) {
        const QString file = aside.filePath(name);
        writeFile(file, talvik::test::makeRom({"EXTRA", 0, 0, 0, 0, 0, 32768, '\0', quint8(gen)}));
        return file;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The IPS file of generation `gen`, kept outside the folder whose files are compared.
    QString ips(int gen) {
        const QString file = aside.filePath(QStringLiteral("fix.ips"));
        // Offset and text both move with the generation: 0 puts "GEN0" at 0x150, 1 puts "GEN1" at
        // 0x151. A later patch thus changes the ROM even after an earlier one.
        writeFile(file, ipsPatch(0x150 + gen, "GEN" + QByteArray::number(gen)));
        return file;
    }
    QTemporaryDir aside;  // inputs that change between generations
    // Test declares TestBody pure virtual, so the bench could not be created as a member without
    // this.
    void TestBody() override {}
};

class WriterFaults : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override { bench.addFiveLibraryGames(); }
    // Keeps a fault that was armed but not used up from reaching the next writer.
    void TearDown() override { injectAtomicWriteFailure(-1, 0); }
    WriterBench bench;
};

const Writer kWriters[] = {
    {"Settings", 0, nullptr,
     [](WriterBench& b, int gen) {
         IniSettingsStore store(b.path("talvik.ini"));
         store.setInteger(QStringLiteral("Software\\Talvik"), QStringLiteral("Generation"), gen);
         return store.flush(nullptr);
     }},
    {"LibraryCache", 0, nullptr,
     [](WriterBench& b, int gen) {
         // Generation 0 caches the library as SetUp left it; later ones add a game first.
         if (gen > 0) b.addLibraryPath(b.writeRomAside(QStringLiteral("extra%1.gb").arg(gen), gen));
         library::LibraryCache cache;
         return cache.write(b.path("cache.dat"), b.libraryRows, b.pump, nullptr);
     }},
    {"PatchStore", 0, nullptr,
     [](WriterBench& b, int gen) {
         // Each call adds one more patch under a new id to the store that the bench keeps.
         const QString id = b.patches.takeNextId();
         b.patches.appendEntry({id, QStringLiteral("Patch %1").arg(gen), patching::kKindGameGenie,
                                QStringLiteral("00A-17B-C49")});
         b.patches.appendOffered(QStringLiteral("KEY%1").arg(gen), id);
         return patching::SavePatchStore(b.patches, b.path("patch.dat"), nullptr);
     }},
    {"TmrList", 0, nullptr,
     [](WriterBench& b, int gen) {
         // The remainder keeps the row in range and the + 1 makes it count from 1: with five
         // games, generations 0, 1 and 2 add rows 1, 2 and 3.
         b.list.AddFromLibrary(gen % b.libraryRows.count() + 1, true);
         return multirom::SaveTmrListTo(b.path("list.tmr"), b.entries, b.patches, b.log);
     }},
    {"MultiRomImage", 0, nullptr,
     [](WriterBench& b, int gen) {
         b.list.AddFromLibrary(gen % b.libraryRows.count() + 1, true);
         return multirom::BuildMultiRomImage({b.entries, {}, b.writeMenu(), b.patches, b.log},
                                             b.path("out.gbc"))
             .written();
     }},
    {"PatchedRom", 1, "backup/",  // the backup of the unpatched ROM stays
     [](WriterBench& b, int gen) {
         // Patching writes the backup first and the ROM second. One file is spared, so the backup
         // completes and the write of the ROM itself is cut short.
         return patching::patchRomFile(b.path("GAME3.gb"), b.ips(gen), b.path("backup"), b.log)
                    .status == patching::RomFilePatchStatus::Patched;
     }},
    {"RomBackup", 0, nullptr,
     [](WriterBench& b, int gen) {
         // The same call with nothing spared: here the backup fails, and the ROM must then stay
         // unpatched.
         return patching::patchRomFile(b.path("GAME2.gb"), b.ips(gen), b.path("backup"), b.log)
                    .status == patching::RomFilePatchStatus::Patched;
     }},
    {"SavedLog", 0, nullptr,
     [](WriterBench& b, int gen) {
         for (int i = 0; i < 200; ++i)
             b.log.append(QStringLiteral("line %1 of %2").arg(i).arg(gen));
         return b.log.saveTo(b.path("talvik.log"), nullptr);
     }},
};

}  // namespace

TEST_P(WriterFaults, WriteCutShortKeepsEveryFileAndReportsIt) {
    const Writer& writer = GetParam();
    // Puts a complete earlier file in place, so that the faults have something to destroy.
    ASSERT_TRUE(writer.write(bench, 0));
    for (const qint64 accepted : {qint64{0}, qint64{1}, qint64{37}}) {
        // Taken anew in each round, because a backup kept in the round before is now part of the
        // folder.
        const DirSnapshot before = snapshotDir(bench.dir.path());
        injectAtomicWriteFailure(writer.filesToSpare, accepted);
        EXPECT_FALSE(writer.write(bench, 1)) << "a cut-short write reported as written";
        DirSnapshot after = snapshotDir(bench.dir.path());
        if (writer.keepsNewFilesIn)
            after.removeIf([&](const auto& file) {
                return !before.contains(file.key()) &&
                       file.key().startsWith(writer.keepsNewFilesIn);
            });
        EXPECT_EQ(snapshotChanges(before, after), QString()) << "after " << accepted << " bytes";
    }
    injectAtomicWriteFailure(-1, 0);
    const DirSnapshot before = snapshotDir(bench.dir.path());
    ASSERT_TRUE(writer.write(bench, 2));
    EXPECT_NE(snapshotChanges(before, snapshotDir(bench.dir.path())), QString())
        << "the faults hid a write that changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFaults, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });
