/*
 * Tests adding a file straight to the MultiROM list without going through the library scan. Each
 * test calls AddFileToMultiRom through the fixture and then reads the two tables and the hook
 * counters. The direct way has rules of its own: it takes files that the library check refuses,
 * reads the SRAM size differently and turns away a ROM key that is already listed.
 */
#include "library/DirectAdd.h"
#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace talvik::library;
using talvik::test::makeRom;
using talvik::test::RomSpec;

namespace {

// Counts the calls, so a test can tell whether an add reached the point where the display is
// brought up to date.
class CountingHooks final : public MultiRomAddHooks {
public:
    void repaintLibrary() override { ++repaints; }
    void rebuildPatchList() override { ++patchLists; }
    void refreshAccounting() override { ++accountings; }
    int repaints = 0, patchLists = 0, accountings = 0;
};

class DirectAddTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& data) {
        const QString path = m_dir.filePath(name);
        talvik::test::writeFile(path, data);
        return path;
    }
    bool add(const QString& path, bool strip = false) {
        return AddFileToMultiRom(path, strip, target);
    }

    QTemporaryDir m_dir;
    RomTable multiRom;
    RomTable library;
    CountingHooks hooks;
    // Declared last because it is built from the members above, which are initialised in order of
    // declaration.
    DirectAddTarget target{multiRom, library, &hooks, QLatin1Char('.')};
};

}  // namespace

TEST_F(DirectAddTest, TakesShortFilesAndDotFilesThatTheLibraryRefuses) {
    RomSpec spec;
    spec.seed = 1;
    // One byte short of a bank, which is enough for the library check to refuse it.
    const QString shortFile = write("short.gb", makeRom(spec).left(32767));
    spec.seed = 2;
    const QString dotFile = write(".dot.gb", makeRom(spec));
    EXPECT_FALSE(CheckRomFile(shortFile).isRom);
    EXPECT_FALSE(CheckRomFile(dotFile).isRom);

    EXPECT_TRUE(add(shortFile));
    EXPECT_TRUE(add(dotFile));
    ASSERT_EQ(multiRom.count(), 2);
    // The real length is kept and not rounded up to a bank.
    EXPECT_EQ(multiRom.listEntry(1).sizeBytes, "32767");
    EXPECT_EQ(multiRom.cell(2, Column::File), dotFile);
    // Two adds, so each hook ran once for each file.
    EXPECT_EQ(hooks.repaints, 2);
    EXPECT_EQ(hooks.patchLists, 2);
    EXPECT_EQ(hooks.accountings, 2);
}

TEST_F(DirectAddTest, FileTooShortForTheLogoIsIgnoredButHooksRun) {
    // The logo lies at 0x104 to 0x133, so a cut at 0x120 leaves it incomplete.
    EXPECT_FALSE(add(write("tiny.gb", makeRom({}).left(0x120))));
    EXPECT_EQ(multiRom.count(), 0);
    EXPECT_EQ(hooks.accountings, 1);
    EXPECT_FALSE(add(m_dir.filePath("missing.gb")));
    // Still 1: a missing file ends the add before the hooks, unlike the short file above.
    EXPECT_EQ(hooks.accountings, 1);
}

TEST_F(DirectAddTest, SramTextFollowsTheDirectRule) {
    struct Case {
        quint8 cartType, ramSize;
        const char* cell;
        const char* kbit;
    };
    // The last two cases are where the rules part. The library counts 1024 kbit for RAM code 4 and
    // 64 kbit for cartridge type 6 with code 0; a direct add shows no SRAM for either.
    const Case cases[] = {{0x1B, 3, "256 kbit", "256"},
                          {0x1B, 2, "64 kbit", "64"},
                          {0x1B, 4, "-", "0"},
                          {0x06, 0, "-", "0"}};
    quint8 seed = 10;
    for (const Case& c : cases) {
        RomSpec spec;
        spec.cartType = c.cartType;
        spec.ramSize = c.ramSize;
        // A new seed gives each ROM its own key; otherwise the second case would be refused as a
        // duplicate.
        spec.seed = ++seed;
        ASSERT_TRUE(add(write(QString("sram%1.gb").arg(seed), makeRom(spec))));
        const int row = multiRom.count();
        EXPECT_EQ(multiRom.cell(row, Column::Sram), c.cell) << int(c.ramSize);
        EXPECT_EQ(multiRom.listEntry(row).sramKbit, c.kbit) << int(c.ramSize);
        // The cell is left empty here, while a scanned library row says "No".
        EXPECT_EQ(multiRom.cell(row, Column::Share), "");
    }
}

// The contents are equal and only the names differ, so the refusal rests on the key and not on the
// path.
TEST_F(DirectAddTest, SameRomKeyFromAnotherFileIsNotAddedTwice) {
    const QByteArray rom = makeRom({});
    EXPECT_TRUE(add(write("one.gb", rom)));
    EXPECT_FALSE(add(write("two.gb", rom)));
    EXPECT_EQ(multiRom.count(), 1);
}

TEST_F(DirectAddTest, StripFlagDecidesTheSize) {
    RomSpec spec;
    spec.sizeBytes = 4 * 32768;
    spec.fill = '\xFF';
    const QString path = write("fill.gb", makeRom(spec));
    EXPECT_TRUE(add(path, true));
    EXPECT_EQ(multiRom.listEntry(1).sizeBytes, "32768");
    EXPECT_EQ(multiRom.cell(1, Column::MBit), "0.25");
    // The same file is added again below, and its key would be refused if the first row were still
    // there.
    multiRom.clear();
    EXPECT_TRUE(add(path, false));
    EXPECT_EQ(multiRom.listEntry(1).sizeBytes, "131072");
    EXPECT_EQ(multiRom.cell(1, Column::MBit), "1");
    // A size that was not stripped is not marked as settled.
    EXPECT_EQ(multiRom.listEntry(1).sizeSettled, "");
}

// The library holds the file twice, in rows 2 and 3, behind an unrelated row. The mark goes on row
// 2 alone, and the new MultiROM row doesn't carry it.
TEST_F(DirectAddTest, MarksTheFirstLibraryRowOfTheSameFileOnly) {
    const QString path = write("marked.gb", makeRom({}));
    TRowInfo other;
    other.File = m_dir.filePath("other.gb");
    TRowInfo same;
    same.File = path;
    AddLibraryRow(library, other, QLatin1Char('.'));
    AddLibraryRow(library, same, QLatin1Char('.'));
    AddLibraryRow(library, same, QLatin1Char('.'));

    EXPECT_TRUE(add(path));
    EXPECT_EQ(library.listEntry(1).inMultiRom, "");
    EXPECT_EQ(library.listEntry(2).inMultiRom, "1");
    EXPECT_EQ(library.listEntry(3).inMultiRom, "");
    EXPECT_EQ(multiRom.listEntry(1).inMultiRom, "");
}

// The add succeeds without a matching library row, and the unrelated row must not be marked
// instead.
TEST_F(DirectAddTest, FileOutsideTheLibraryMarksNothing) {
    TRowInfo other;
    other.File = m_dir.filePath("other.gb");
    AddLibraryRow(library, other, QLatin1Char('.'));
    EXPECT_TRUE(add(write("new.gb", makeRom({}))));
    EXPECT_EQ(library.listEntry(1).inMultiRom, "");
}

TEST_F(DirectAddTest, FullListTakesNoMore) {
    // Blank rows are enough to reach the limit. The file itself is valid and new, so only the full
    // list can be the reason for the refusal.
    for (int i = 0; i < kMultiRomMaxRows; ++i) multiRom.appendRow({}, {});
    EXPECT_FALSE(add(write("late.gb", makeRom({}))));
    EXPECT_EQ(multiRom.count(), kMultiRomMaxRows);
}
