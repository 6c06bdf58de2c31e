#include "patching/PatchStore.h"
#include "patching/PatchStoreFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace talvik::patching {
namespace {

using talvik::test::readFile;
using talvik::test::writeFile;

// A damaged "patch.dat" whose first link line reads as the key "END OF" with the ID
// "ASSIGN DATA". Saved as it was read, that link became the end marker and the next link and
// the patch below it were read back as a garbled patch.
const QByteArray kLinkLikeTheEndMarker =
    "TALVIK v1.0 Patch Data\r\n"
    "!!! Do not modify !!!\r\n"
    "END OF_ASSIGN DATA\r\n"
    "1A2B3C -2147483647\r\n"
    "END OF ASSIGN DATA\r\n"
    "-2147483647\r\n"
    "Infinite lives\r\n"
    "Game Genie\r\n"
    "00A-17B-C49\r\n";

TEST(FuzzFoundPatchStore, ALinkThatReadsAsTheEndMarkerCostsNoPatchOnSave) {
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.dat"));
    const QString saved = dir.filePath(QStringLiteral("patch.dat"));
    writeFile(damaged, kLinkLikeTheEndMarker);

    PatchStore store;
    ASSERT_EQ(LoadPatchStore(store, damaged), PatchStoreLoad::Loaded);
    ASSERT_EQ(store.entries().size(), 1u);
    ASSERT_TRUE(SavePatchStore(store, saved));

    PatchStore reloaded;
    ASSERT_EQ(LoadPatchStore(reloaded, saved), PatchStoreLoad::Loaded);
    EXPECT_EQ(reloaded.entries(), store.entries());
    ASSERT_EQ(reloaded.offeredLinks().size(), 1u);
    EXPECT_EQ(reloaded.offeredLinks()[0],
              (PatchLink{QStringLiteral("1A2B3C"), QStringLiteral("-2147483647")}));
    EXPECT_FALSE(readFile(saved).contains("END OF ASSIGN DATA\r\n1A2B3C"));
}

// Link lines as a damaged or hand-edited file may hold them. Saved and loaded again, each must
// give the same link, and a second save the same file: a line shorter than a key used to gain a
// blank on every save, so its key changed each time the program ended.
class LinkLineRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(LinkLineRoundTrip, SaveAndLoadKeepTheLinkUnchanged) {
    const QByteArray linkLine = GetParam();
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.dat"));
    const QString second = dir.filePath(QStringLiteral("second.dat"));
    writeFile(first, "TALVIK v1.0 Patch Data\r\n!!! Do not modify !!!\r\n" + linkLine +
                         "\r\nEND OF ASSIGN DATA\r\n7\r\nLives\r\nGame Genie\r\n00A-17B-C49\r\n");

    PatchStore loaded;
    ASSERT_EQ(LoadPatchStore(loaded, first), PatchStoreLoad::Loaded);
    ASSERT_EQ(loaded.offeredLinks().size(), 1u);
    ASSERT_TRUE(SavePatchStore(loaded, first));
    PatchStore reloaded;
    ASSERT_EQ(LoadPatchStore(reloaded, first), PatchStoreLoad::Loaded);
    EXPECT_EQ(reloaded.offeredLinks(), loaded.offeredLinks());
    ASSERT_TRUE(SavePatchStore(reloaded, second));
    EXPECT_EQ(readFile(second), readFile(first));
}

INSTANTIATE_TEST_SUITE_P(LinkLines, LinkLineRoundTrip,
                         ::testing::Values("A", "1A2", "1A2B3", "   ", "1A2B3C", "1A2B3C ",
                                           "1A2B3C 7", "1A2B3C -2147483647", "1A2 3C 7"));

TEST(FuzzFoundPatchStore, ALinkLineShorterThanAKeyIsSavedAsItWasRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("patch.dat"));
    const QByteArray original =
        "TALVIK v1.0 Patch Data\r\n!!! Do not modify !!!\r\n1A2\r\n1A2B3C 7\r\n"
        "END OF ASSIGN DATA\r\n7\r\nLives\r\nGame Genie\r\n00A-17B-C49\r\n";
    writeFile(path, original);
    for (int round = 0; round < 3; ++round) {
        PatchStore store;
        ASSERT_EQ(LoadPatchStore(store, path), PatchStoreLoad::Loaded);
        ASSERT_TRUE(SavePatchStore(store, path));
    }
    EXPECT_EQ(readFile(path), original);
}

}  // namespace
}  // namespace talvik::patching
