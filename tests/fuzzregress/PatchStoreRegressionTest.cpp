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

}  // namespace
}  // namespace talvik::patching
