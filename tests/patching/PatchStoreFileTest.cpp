/*
 * Checks how the patch table goes to disk and comes back. Each test gets its own temporary folder,
 * saves a PatchStore or writes raw bytes to the file that path() names, then loads that file and
 * compares entries and offered links. Both directions depend on the order in the file: link lines,
 * the end marker, then groups of four lines. Switched-on links take no part in it.
 */
#include "patching/PatchStoreFile.h"

#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "patching/PatchStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace talvik::patching;
using namespace talvik::test;

namespace {

class PatchStoreFileTest : public ::testing::Test {
protected:
    QString path() const { return patchStorePath(m_dir.path()); }
    QTemporaryDir m_dir;
};

// Two Game Genie patches under one ROM, an IPS patch under another, and a deleted patch.
PatchStore exampleStore() {
    // A new store counts up from -2147483647, so the patches get that ID, -2147483646 and
    // -2147483645 in this order. Tests below spell these IDs out, so adding or reordering
    // createPatch calls here breaks them.
    PatchStore store;
    const QString a = store.createPatch("A30F5B", kKindGameGenie);
    store.findEntry(a)->description = "Infinite lives";
    store.findEntry(a)->code = "00A-17B-C49";
    const QString b = store.createPatch("A30F5B", kKindGameGenie);
    store.findEntry(b)->code = "3E8-4AF";
    const QString c = store.createPatch("11A401", kKindIps);
    store.findEntry(c)->description = "hack.ips";
    store.findEntry(c)->code = "/roms/hack.ips";
    store.appendEnabled("A30F5B", a);
    return store;
}

// A link line is ROM key, space, ID; a group is ID, description, kind, code. The second patch
// shows the description that createPatch fills in, as the example sets only its code.
TEST_F(PatchStoreFileTest, WritesTheDocumentedLayout) {
    PatchStore store = exampleStore();
    ASSERT_TRUE(SavePatchStore(store, path()));
    EXPECT_EQ(readFile(path()),
              QByteArray("TALVIK v1.0 Patch Data\r\n"
                         "!!! Do not modify !!!\r\n"
                         "A30F5B -2147483647\r\n"
                         "A30F5B -2147483646\r\n"
                         "11A401 -2147483645\r\n"
                         "END OF ASSIGN DATA\r\n"
                         "-2147483647\r\nInfinite lives\r\nGame Genie\r\n00A-17B-C49\r\n"
                         "-2147483646\r\nNew Patch\r\nGame Genie\r\n3E8-4AF\r\n"
                         "-2147483645\r\nhack.ips\r\nIPS\r\n/roms/hack.ips\r\n"));
}

TEST_F(PatchStoreFileTest, DeletedPatchIsStillWrittenAndRoundTrips) {
    PatchStore store = exampleStore();
    // Takes away the link but not the entry, so the file gets two link lines and still three
    // groups. That keeps the ID known as used after a reload.
    store.removeFirstOffered("-2147483646");
    ASSERT_TRUE(SavePatchStore(store, path()));

    PatchStore loaded;
    // Added before the load to show that loading leaves switched-on links in place.
    loaded.appendEnabled("FFFFFF", "1");
    ASSERT_EQ(LoadPatchStore(loaded, path()), PatchStoreLoad::Loaded);
    EXPECT_EQ(loaded.entries(), store.entries());
    EXPECT_EQ(loaded.offeredLinks(), store.offeredLinks());
    // Switched-on patches live in the list file, not here.
    EXPECT_EQ(loaded.enabledLinks(), (std::vector<PatchLink>{{"FFFFFF", "1"}}));
}

// Saving a store without entries counts as success yet writes nothing, so an empty store can't be
// used to wipe the file.
TEST_F(PatchStoreFileTest, EmptyTableLeavesTheFileAlone) {
    PatchStore empty;
    ASSERT_TRUE(SavePatchStore(empty, path()));
    EXPECT_FALSE(QFile::exists(path()));
    writeFile(path(), "old contents");
    ASSERT_TRUE(SavePatchStore(empty, path()));
    EXPECT_EQ(readFile(path()), QByteArray("old contents"));
}

TEST_F(PatchStoreFileTest, FailedWriteReportsAndCreatesNothing) {
    const QString target = m_dir.filePath("missing/patch.dat");
    QString error;
    EXPECT_FALSE(SavePatchStore(exampleStore(), target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(PatchStoreFileTest, LineBreaksInFieldsDoNotShiftTheFile) {
    PatchStore store;
    const QString id = store.createPatch("A30F5B", kKindGameGenie);
    // Groups are read by line position. Written raw, this text would fill two lines, and "lines"
    // would be read as the kind. The break becomes a space, so the text changes but the group
    // keeps its four lines.
    store.findEntry(id)->description = "two\nlines";
    ASSERT_TRUE(SavePatchStore(store, path()));
    PatchStore loaded;
    LoadPatchStore(loaded, path());
    ASSERT_EQ(loaded.entries().size(), 1u);
    EXPECT_EQ(loaded.entries()[0].description, QStringLiteral("two lines"));
    EXPECT_EQ(loaded.entries()[0].kind, kKindGameGenie);
}

TEST_F(PatchStoreFileTest, MissingOrEmptyFileGivesAnEmptyStore) {
    PatchStore store;
    EXPECT_EQ(LoadPatchStore(store, path()), PatchStoreLoad::NoFile);
    writeFile(path(), "");
    EXPECT_EQ(LoadPatchStore(store, path()), PatchStoreLoad::NoFile);
    EXPECT_TRUE(store.entries().empty());
}

TEST_F(PatchStoreFileTest, UnopenableFileIsReportedAndLeavesTheStoreEmpty) {
    // A folder in the file's place exists but can't be opened as a file. This gives Unreadable
    // instead of NoFile, without relying on permissions that root would bypass.
    ASSERT_TRUE(QDir().mkpath(path()));
    PatchStore store;
    QString error;
    EXPECT_EQ(LoadPatchStore(store, path(), &error), PatchStoreLoad::Unreadable);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(store.entries().empty());
}

TEST_F(PatchStoreFileTest, StartUpLogsAnUnreadableFileAndGoesOn) {
    talvik::ManualTickSource ticks;
    talvik::NullEventPump pump;
    talvik::Log log(ticks, pump);
    PatchStore store;
    EXPECT_FALSE(loadPatchStoreAtStart(store, m_dir.path(), log).has_value());
    EXPECT_TRUE(log.lines().isEmpty());

    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_FALSE(loadPatchStoreAtStart(store, m_dir.path(), log).has_value());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains("ERROR: Can't read " + path()));
    ASSERT_TRUE(QDir().rmdir(path()));

    ASSERT_TRUE(SavePatchStore(exampleStore(), path()));
    // The returned text is the highest ID in the loaded table; of these three negative numbers
    // that is -2147483645.
    EXPECT_EQ(loadPatchStoreAtStart(store, m_dir.path(), log), QStringLiteral("-2147483645"));
    EXPECT_EQ(store.entries().size(), 3u);
}

TEST_F(PatchStoreFileTest, ReadsWhatTheFileHoldsLeniently) {
    // Any header, LF endings, a blank and a short link line, a group without kind, a group
    // without ID, and a last group cut off after its kind.
    writeFile(path(),
              "whatever\n"
              "\n"
              "A30F5B 12\n"
              "\n"
              "XY\n"
              "END OF ASSIGN DATA\n"
              "12\nlives\nGame Genie\n3E8-4AF\n"
              "13\nno kind\n\ncode\n"
              "\nno id\nIPS\nx.ips\n"
              "14\ncut\nIPS\n");
    // XY has no space, so it becomes a link with an empty ID. The groups lacking a kind or an ID
    // are dropped whole, and reading stays in step because their blank lines still count towards
    // the four. Group 14 is kept with an empty code.
    PatchStore store;
    ASSERT_EQ(LoadPatchStore(store, path()), PatchStoreLoad::Loaded);
    EXPECT_EQ(store.offeredLinks(), (std::vector<PatchLink>{{"A30F5B", "12"}, {"XY", ""}}));
    EXPECT_EQ(store.entries(), (std::vector<PatchEntry>{{"12", "lives", "Game Genie", "3E8-4AF"},
                                                        {"14", "cut", "IPS", ""}}));
}

TEST_F(PatchStoreFileTest, FileWithoutEndOfAssignHoldsOnlyLinks) {
    // Without the marker the reader never changes over to groups, so the last line becomes a link
    // with key 1 and an empty ID.
    writeFile(path(), "TALVIK v1.0 Patch Data\r\n!!! Do not modify !!!\r\nA30F5B 1\r\n1\r\n");
    PatchStore store;
    ASSERT_EQ(LoadPatchStore(store, path()), PatchStoreLoad::Loaded);
    EXPECT_EQ(store.offeredLinks(), (std::vector<PatchLink>{{"A30F5B", "1"}, {"1", ""}}));
    EXPECT_TRUE(store.entries().empty());
}

TEST_F(PatchStoreFileTest, OlderFilesInTheWindowsCodePageStillRead) {
    // The byte E9 is an accented e in Windows-1252 but is not valid UTF-8 where it stands here, so
    // decoding has to fall back to the code page.
    writeFile(path(),
              "h\r\nh\r\nEND OF ASSIGN DATA\r\n1\r\nCaf\xe9\r\nIPS\r\nC:\\\xe9t\xe9.ips\r\n");
    PatchStore store;
    LoadPatchStore(store, path());
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries()[0].description, QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(store.entries()[0].code, QString::fromUtf8("C:\\\u00e9t\u00e9.ips"));
}

TEST_F(PatchStoreFileTest, LoadThenRaiseNeverReusesASavedId) {
    PatchStore first = exampleStore();
    ASSERT_TRUE(SavePatchStore(first, path()));
    PatchStore restarted;  // the counter as a reset registry gives it
    LoadPatchStore(restarted, path());
    // Has to come after the load and before the first createPatch. Without it the new patch would
    // get -2147483647, which the first saved entry holds.
    restarted.raiseCounterAboveLoadedIds();
    const QString fresh = restarted.createPatch("A30F5B", kKindGameGenie);
    for (const PatchEntry& saved : first.entries()) EXPECT_NE(saved.id, fresh);
    EXPECT_EQ(fresh, QStringLiteral("-2147483644"));
}

}  // namespace
