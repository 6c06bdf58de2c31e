/*
 * Checks the MultiROM list as the user works with it: adding and inserting from the library,
 * dragging, removing, switching the shared save and watching the space. Two grids take part,
 * libraryRows and entries, both with rows from 1. The list has to keep them in step, with sizes,
 * share marks and the "in the list" mark agreeing for the same file. Changes also refresh the
 * space display, which the hooks record for the checks. The last tests follow which games lose
 * their saves as the cartridge size and the list change.
 */
#include "ComposerFixture.h"

#include "library/LibraryRows.h"

#include <QDir>
#include <QFile>

namespace talvik::multirom::test {
namespace {

using library::Column;

class ListOperations : public ComposerFixture {};

TEST_F(ListOperations, AddCopiesTheRowAndSettlesTheLibrarySize) {
    // With false the ROM gets a tail that can be stripped, so its four units (131072 bytes) come
    // down to one (32768).
    const int row = addLibraryRom(QStringLiteral("padded.gb"), Game("PADDED", 4, 2), false);
    ASSERT_TRUE(list.AddFromLibrary(row, true));

    ASSERT_EQ(entries.count(), 1);
    EXPECT_EQ(entries.cell(1, Column::Title), libraryRows.cell(row, Column::Title));
    EXPECT_EQ(entries.cell(1, Column::Crc), libraryRows.cell(row, Column::Crc));
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("No"));
    // Stripped to its first unit in both grids.
    EXPECT_EQ(entries.lists().SizeBytes[1], QStringLiteral("32768"));
    // 32768 bytes are 262144 bits, a quarter of a MBit.
    EXPECT_EQ(entries.cell(1, Column::MBit), QStringLiteral("0.25"));
    EXPECT_EQ(libraryRows.cell(row, Column::MBit), QStringLiteral("0.25"));
    EXPECT_EQ(libraryRows.lists().SizeBytes[row], QStringLiteral("32768"));
    EXPECT_EQ(libraryRows.lists().SizeSettled[row], QStringLiteral("1"));
    EXPECT_EQ(libraryRows.lists().InMultiRom[row], QStringLiteral("1"));
    // The two marks describe library rows only, so the copy in the list must not take them over.
    EXPECT_EQ(entries.lists().InMultiRom[1], QString());
    EXPECT_EQ(entries.lists().SizeSettled[1], QString());
    EXPECT_EQ(entries.lists().SramKbit[1], QStringLiteral("64"));
    EXPECT_EQ(list.selectedRow(), 1);
    EXPECT_EQ(hooks.lastDisplay.ledCount, 1);
}

// Adding without stripping reads the length from the file again and writes it to both grids, so a
// size that an earlier strip had settled does not stick.
TEST_F(ListOperations, AddWithoutStrippingRestoresTheFullLength) {
    const int row = addLibraryRom(QStringLiteral("padded.gb"), Game("PADDED", 4), false);
    libraryRows.setSize(row, QStringLiteral("32768"), true);  // as autostrip leaves it
    ASSERT_TRUE(list.AddFromLibrary(row, false));
    EXPECT_EQ(entries.lists().SizeBytes[1], QStringLiteral("131072"));
    EXPECT_EQ(libraryRows.lists().SizeBytes[row], QStringLiteral("131072"));
    EXPECT_EQ(libraryRows.cell(row, Column::MBit), QStringLiteral("1"));
}

TEST_F(ListOperations, RefusesDuplicateKeysAFullListAndUnreadableFiles) {
    const int first = addLibraryRom(QStringLiteral("a.gb"), Game("SAME", 1));
    QFile::copy(dir.filePath(QStringLiteral("a.gb")), dir.filePath(QStringLiteral("copy.gb")));
    // The row that the append below will create.
    const int copy = libraryRows.count() + 1;
    library::RowCells cells = libraryRows.cells(first);
    // Only the path differs, the checksum stays. The list tells games apart by their key, so
    // another file with the same content is still a duplicate.
    cells[library::columnIndex(Column::File)] = dir.filePath(QStringLiteral("copy.gb"));
    libraryRows.appendRow(cells, libraryRows.listEntry(first));

    EXPECT_TRUE(list.AddFromLibrary(first, true));
    EXPECT_FALSE(list.AddFromLibrary(copy, true));
    EXPECT_FALSE(list.InsertFromLibrary(copy, 1));
    EXPECT_EQ(entries.count(), 1);

    const int gone = addLibraryRom(QStringLiteral("gone.gb"), Game("GONE", 2, 0, 9));
    QFile::remove(dir.filePath(QStringLiteral("gone.gb")));
    // The length has to come from the file, which is gone, so the add fails and leaves no
    // half-made row behind.
    EXPECT_FALSE(list.AddFromLibrary(gone, false));
    EXPECT_EQ(entries.count(), 1);
    EXPECT_TRUE(log.lines().last().contains(QStringLiteral("ERROR: Can't read ")));

    // Filling up to 4096 entries with distinct keys refuses the next add.
    const int other = addLibraryRom(QStringLiteral("b.gb"), Game("OTHER", 1, 0, 7));
    while (entries.count() < MultiRomList::kMaxEntries) {
        library::RowCells filler;
        // The row count in hex serves as checksum and gives every filler a key of its own.
        filler[library::columnIndex(Column::Crc)] = QString::number(entries.count(), 16);
        filler[library::columnIndex(Column::Cc)] = QStringLiteral("ZZ");
        entries.appendRow(filler, {});
    }
    // OTHER has a key that is not listed, so the full list is the one reason left to refuse it.
    EXPECT_FALSE(list.AddFromLibrary(other, true));
    EXPECT_FALSE(list.InsertFromLibrary(other, 2));
    EXPECT_EQ(entries.count(), MultiRomList::kMaxEntries);
}

// Inserting copies the recorded size as it stands, even 12345, which is no whole unit, and neither
// strips nor measures the file. Adding, in contrast, settles the size first.
TEST_F(ListOperations, InsertTakesTheSizeTheLibraryRecords) {
    addFiveLibraryGames();
    list.AddFromLibrary(1, true);
    libraryRows.setSize(4, QStringLiteral("12345"), false);
    ASSERT_TRUE(list.InsertFromLibrary(4, 1));
    EXPECT_EQ(titles(), (QStringList{"GAME4", "GAME1"}));
    EXPECT_EQ(entries.lists().SizeBytes[1], QStringLiteral("12345"));
    EXPECT_EQ(libraryRows.lists().SizeBytes[4], QStringLiteral("12345"));
    EXPECT_EQ(libraryRows.lists().InMultiRom[4], QStringLiteral("1"));
    EXPECT_EQ(list.selectedRow(), 1);
}

// Starts with five listed games whose list rows equal their library rows, plus one library game,
// extra, that is not listed yet.
class DragAndDrop : public ComposerFixture {
protected:
    void SetUp() override {
        addFiveLibraryGames();
        for (int row = 1; row <= 5; ++row) ASSERT_TRUE(list.AddFromLibrary(row, true));
        extra = addLibraryRom(QStringLiteral("extra.gb"), Game("EXTRA", 1, 0, 42));
    }
    int extra = 0;
};

TEST_F(DragAndDrop, OneLibraryRowLandsBelowTheRowItWasDroppedOn) {
    list.DragDropOnList(DragSource::Library, 3, {extra}, extra);
    EXPECT_EQ(titles(), (QStringList{"GAME1", "GAME2", "GAME3", "EXTRA", "GAME4", "GAME5"}));
    EXPECT_EQ(list.selectedRow(), 4);
}

TEST_F(DragAndDrop, LastRowHeaderAndBelowAppend) {
    // Row 5 is the last one, 0 the header and -1 the space below the rows. None of them has a row
    // after it to push down, so the game goes to the end.
    for (const int target : {5, 0, -1}) {
        list.DragDropOnList(DragSource::Library, target, {extra}, extra);
        EXPECT_EQ(titles().last(), QStringLiteral("EXTRA")) << target;
        EXPECT_EQ(entries.count(), 6) << target;
        // Takes the sixth row out again, so that each pass starts from the same five games and
        // extra can be added anew.
        list.setSelectedRow(6);
        list.RemoveSelectedEntry();
    }
}

TEST_F(DragAndDrop, SeveralLibraryRowsAppendInRowOrder) {
    list.ClearMultiRomList();
    // Several rows are added in library order, 2, 4, 5, whatever order they were picked in, and
    // the row they were dropped on does not matter.
    list.DragDropOnList(DragSource::Library, 1, {4, 2, 5}, 2);
    EXPECT_EQ(titles(), (QStringList{"GAME2", "GAME4", "GAME5"}));
    list.DropOnSummaryStrip({3, 1});
    EXPECT_EQ(titles(), (QStringList{"GAME2", "GAME4", "GAME5", "GAME1", "GAME3"}));
    // With no rows selected nothing is added, even though the last argument still names one.
    list.DragDropOnList(DragSource::Library, 1, {}, 2);
    EXPECT_EQ(entries.count(), 5);
}

TEST_F(DragAndDrop, OneRowOnAnEmptyListAppends) {
    list.ClearMultiRomList();
    // Row 1 does not exist in an empty list, so there is nothing to drop below.
    list.DragDropOnList(DragSource::Library, 1, {extra}, extra);
    EXPECT_EQ(titles(), QStringList{"EXTRA"});
}

// Sizes, SRAM and palettes live in lists beside the visible cells. A move has to shift them all
// alike, or a game would be built with the size of its neighbour.
TEST_F(DragAndDrop, MovingAnEntryTakesItsHiddenDataAlong) {
    QStringList sizes;
    for (int row = 1; row <= 5; ++row) sizes << entries.lists().SizeBytes[row];
    entries.setPalettes(2, QStringLiteral("#010101"), QStringLiteral("#020202"),
                        QStringLiteral("#030303"));

    // A drag within the list moves the selected row, so the selection must be set first; the
    // library rows passed along are empty.
    list.setSelectedRow(2);
    list.DragDropOnList(DragSource::List, 4, {}, 0);

    // Moved downwards, the game ends up on the row it was dropped on, 4, and the rows between
    // close up by one.
    EXPECT_EQ(titles(), (QStringList{"GAME1", "GAME3", "GAME4", "GAME2", "GAME5"}));
    const QStringList expected{sizes[0], sizes[2], sizes[3], sizes[1], sizes[4]};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(entries.lists().SizeBytes[row], expected[row - 1]) << row;
    EXPECT_EQ(entries.lists().BgPalette[4], QStringLiteral("#010101"));
    EXPECT_EQ(entries.lists().WinPalette[4], QStringLiteral("#030303"));
    EXPECT_EQ(entries.lists().SramKbit[4], QStringLiteral("0"));
    // GAME3 has moved up to row 2 and brought its 64 kbit with it.
    EXPECT_EQ(entries.lists().SramKbit[2], QStringLiteral("64"));
    EXPECT_EQ(list.selectedRow(), 4);
}

TEST_F(DragAndDrop, DroppingAnEntryOnItselfOrTheHeaderChangesNothing) {
    list.setSelectedRow(2);
    list.DragDropOnList(DragSource::List, 2, {}, 0);
    list.DragDropOnList(DragSource::List, 0, {}, 0);
    // Below the rows a library game would be appended, but an entry of the list stays where it is.
    list.DragDropOnList(DragSource::List, -1, {}, 0);
    EXPECT_EQ(titles(), (QStringList{"GAME1", "GAME2", "GAME3", "GAME4", "GAME5"}));
}

TEST_F(DragAndDrop, RemovingOneOfSeveralKeepsItsPatchesRemovingTheLastForgetsThem) {
    // Taken before the removal, after which row 2 is another game with another key.
    const QString key = library::MultiRomRowKey(entries, 2);
    patches.appendEnabled(key, QStringLiteral("12"));
    list.setSelectedRow(2);
    list.RemoveSelectedEntry();
    EXPECT_EQ(titles(), (QStringList{"GAME1", "GAME3", "GAME4", "GAME5"}));
    EXPECT_EQ(libraryRows.lists().InMultiRom[2], QString());
    EXPECT_EQ(libraryRows.lists().InMultiRom[3], QStringLiteral("1"));
    // The enabled patch outlives its game while other games are still listed, so adding the game
    // again finds it switched on.
    EXPECT_EQ(patches.enabledLinks().size(), 1u);
    // Four games and an unused element 0: the lists are indexed by row number, and rows start at
    // 1.
    EXPECT_EQ(entries.lists().SizeBytes.size(), 5);

    list.ClearMultiRomList();
    list.AddFromLibrary(2, true);
    list.setSelectedRow(1);
    list.RemoveSelectedEntry();
    EXPECT_TRUE(entries.isEmpty());
    // Once the last entry goes, all enabled patches are dropped with it and the patch panel is
    // cleared.
    EXPECT_TRUE(patches.enabledLinks().empty());
    EXPECT_GE(hooks.patchPanelClears, 1);
    for (int row = 1; row <= libraryRows.count(); ++row)
        EXPECT_EQ(libraryRows.lists().InMultiRom[row], QString()) << row;
}

// The column decides: a double click on the share cell switches it, on the title it removes the
// row.
TEST_F(DragAndDrop, DoubleClicksOnTheList) {
    list.ListDoubleClick(1, Column::Share);  // GAME1 has SRAM: "No" -> "Yes"
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("Yes"));
    list.ListDoubleClick(3, Column::Title);
    EXPECT_EQ(titles(), (QStringList{"GAME1", "GAME2", "GAME4", "GAME5"}));
}

TEST_F(DragAndDrop, DoubleClickOnAGameAlreadyListedSelectsIt) {
    list.setSelectedRow(5);
    // A second add would be refused as a duplicate, so the double click leads to the existing row
    // instead.
    list.LibraryDoubleClick(2, Column::Title, false);
    EXPECT_EQ(entries.count(), 5);
    EXPECT_EQ(list.selectedRow(), 2);
    list.LibraryDoubleClick(extra, Column::Title, true);  // Shift or Ctrl: ignored
    EXPECT_EQ(entries.count(), 5);
    list.LibraryDoubleClick(extra, Column::File, false);
    EXPECT_EQ(titles().last(), QStringLiteral("EXTRA"));
}

// Dropped files need not be in the library. LOOSE is, and its library row gets marked; INNER is
// not and is listed all the same, while the text file in the folder is passed over.
TEST_F(ListOperations, DroppedFilesAndFoldersAreAddedStrippedAndTheLastSelected) {
    const QString loose = writeRom(QStringLiteral("loose.gb"), Game("LOOSE", 3), false);
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    writeRom(QStringLiteral("folder/inner.gb"), Game("INNER", 2, 0, 5));
    talvik::test::writeFile(dir.filePath(QStringLiteral("folder/readme.txt")), "not a ROM");
    const int libraryRow = addLibraryPath(loose);

    list.DropFiles({loose, dir.filePath(QStringLiteral("folder"))});
    EXPECT_EQ(titles(), (QStringList{"LOOSE", "INNER"}));
    // Cut from three units to one, without the user asking for it.
    EXPECT_EQ(entries.lists().SizeBytes[1], QStringLiteral("32768"));
    EXPECT_EQ(entries.cell(2, Column::Share), QString());
    EXPECT_EQ(libraryRows.lists().InMultiRom[libraryRow], QStringLiteral("1"));
    EXPECT_EQ(list.selectedRow(), 2);
    EXPECT_EQ(hooks.lastDisplay.ledCount, 2);
}

class ShareToggling : public ComposerFixture {
protected:
    void SetUp() override {
        addFiveLibraryGames();
        list.AddFromLibrary(1, true);  // 64 kbit, "No"
        list.AddFromLibrary(2, true);  // no SRAM, empty cell
        list.setSelectedRow(1);
    }
};

// Sharing works on both grids at once. The warning comes only when sharing is switched on, not
// off, and only while the setting allows it, so the count stays at 1 to the end.
TEST_F(ShareToggling, NoBecomesYesWithTheWarningAndBack) {
    list.ToggleShareInList();
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(libraryRows.cell(1, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(hooks.shareWarnings, 1);
    // A shared save still takes up room: the common area is as large as the one game in it.
    EXPECT_EQ(hooks.lastDisplay.ramText, QStringLiteral("RAM: 64 kbit SRAM used."));

    list.ToggleShareInList();
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("No"));
    EXPECT_EQ(libraryRows.cell(1, Column::Share), QStringLiteral("No"));
    EXPECT_EQ(hooks.shareWarnings, 1);

    settings.ShareWarning = false;
    list.ToggleShareInList();
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(hooks.shareWarnings, 1);
}

// An empty cell stands for a game without SRAM, which has nothing to share, so neither the cell
// nor the warning count moves.
TEST_F(ShareToggling, AnEmptyCellStaysEmpty) {
    list.setSelectedRow(2);
    list.ToggleShareInList();
    EXPECT_EQ(entries.cell(2, Column::Share), QString());
    EXPECT_EQ(hooks.shareWarnings, 0);
}

// The same switch from the library side does one of three things: it changes both grids for a
// listed game, adds a game that has no SRAM, or changes just the library row of a game that is not
// listed.
TEST_F(ShareToggling, InTheLibrary) {
    list.ToggleShareInLibrary(1);
    EXPECT_EQ(libraryRows.cell(1, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(hooks.shareWarnings, 1);
    // A game without SRAM is added instead.
    list.ToggleShareInLibrary(4);
    EXPECT_EQ(titles(), (QStringList{"GAME1", "GAME2", "GAME4"}));
    EXPECT_EQ(libraryRows.cell(4, Column::Share), QString());
    // A game with SRAM not in the list only changes its library row.
    list.ToggleShareInLibrary(3);
    EXPECT_EQ(libraryRows.cell(3, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(entries.count(), 3);
}

// The library wins: its state is copied over whatever the list holds, including an empty cell over
// an odd text.
TEST_F(ShareToggling, SyncTakesTheLibraryStateForListedFiles) {
    entries.setCell(1, Column::Share, QStringLiteral("Yes"));
    entries.setCell(2, Column::Share, QStringLiteral("Odd"));
    libraryRows.setCell(2, Column::Share, QString());
    list.SyncShareFromLibrary();
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("No"));
    EXPECT_EQ(entries.cell(2, Column::Share), QString());
}

// game.gb and GAME.gb are two games where the file system tells letter case apart.
class CaseTwins : public ComposerFixture {
protected:
    void SetUp() override {
        lower = addLibraryRom(QStringLiteral("game.gb"), Game("LOWER", 1, 2, 1));
        upper = addLibraryRom(QStringLiteral("GAME.gb"), Game("UPPER", 10, 2, 2));
        // Where letter case does not count, the second ROM has replaced the first and one file is
        // left. Skipping here also keeps the test body from running.
        if (QDir(dir.path()).entryList(QDir::Files).size() != 2)
            GTEST_SKIP() << "this file system does not tell letter case apart";
        // Listed in the opposite order to the library, so a match by row number instead of by file
        // would show up.
        ASSERT_TRUE(list.AddFromLibrary(upper, true));
        ASSERT_TRUE(list.AddFromLibrary(lower, true));
    }
    int lower = 0, upper = 0;
};

TEST_F(CaseTwins, EachKeepsItsOwnShareMarkerAndListRow) {
    list.setSelectedRow(2);  // game.gb
    list.ToggleShareInList();
    // If paths were compared without regard to case, the mark would reach the wrong twin or both.
    EXPECT_EQ(libraryRows.cell(lower, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(libraryRows.cell(upper, Column::Share), QStringLiteral("No"));

    list.ToggleShareInLibrary(upper);
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(entries.cell(2, Column::Share), QStringLiteral("Yes"));
    list.ToggleShareInLibrary(lower);
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(entries.cell(2, Column::Share), QStringLiteral("No"));

    // Set in the library grid alone, so the list learns of it only through the sync below.
    libraryRows.setCell(upper, Column::Share, QStringLiteral("No"));
    list.SyncShareFromLibrary();
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("No"));
    EXPECT_EQ(entries.cell(2, Column::Share), QStringLiteral("No"));

    // Removing the list row of game.gb unmarks game.gb only.
    list.setSelectedRow(2);
    list.RemoveSelectedEntry();
    EXPECT_EQ(libraryRows.lists().InMultiRom[lower], QString());
    EXPECT_EQ(libraryRows.lists().InMultiRom[upper], QStringLiteral("1"));
}

class ListAccounting : public ComposerFixture {};

// The menu takes a unit too: 10 units of games and 1 for the menu are 11 * 0.25 = 2.75 MBit, which
// leaves 1.25 of 4. The 128 kbit are the saves of GAME1 and GAME3.
TEST_F(ListAccounting, FollowsTheCartridgeAndRemembersItsSize) {
    addFiveLibraryGames();
    for (int row = 1; row <= 4; ++row) list.AddFromLibrary(row, true);  // 10 units
    list.setDetectedCartSize(4);
    const SpaceDisplay& d = list.RefreshSpaceDisplay();
    EXPECT_EQ(d.romText, QStringLiteral("ROM: 2.75 Mbit used.1.25 MBit free."));
    EXPECT_EQ(d.ramText, QStringLiteral("RAM: 128 kbit SRAM used."));
    EXPECT_TRUE(list.RomFits());
    EXPECT_EQ(app.cartSizeMbit, 4);

    list.AddFromLibrary(5, true);  // with the menu, exactly 16 units
    // A cartridge filled to the last unit still fits.
    EXPECT_TRUE(list.RomFits());
    EXPECT_EQ(hooks.lastDisplay.romText, QStringLiteral("ROM: 4 Mbit used.0 MBit free."));
    EXPECT_EQ(hooks.lastDisplay.gaugeTo, kOrange);

    list.AddFromLibrary(addLibraryRom(QStringLiteral("x.gb"), Game("X", 1, 0, 77)), true);
    // The seventeenth unit, 4.25 MBit, is the first that does not.
    EXPECT_FALSE(list.RomFits());
    EXPECT_EQ(hooks.lastDisplay.romColour, LabelColour::Red);
    EXPECT_EQ(hooks.lastDisplay.ledCount, 6);

    // 0 means that no cartridge is there. The remembered size stays at 4, and the text no longer
    // mentions free space.
    list.setDetectedCartSize(0);
    list.RefreshSpaceDisplay();
    EXPECT_FALSE(list.RomFits());
    EXPECT_EQ(app.cartSizeMbit, 4);
    EXPECT_EQ(hooks.lastDisplay.romText, QStringLiteral("ROM: 4.25 Mbit used."));
    EXPECT_EQ(hooks.lastDisplay.gauge, 100);
}

// Five own saves need five banks, so the fifth shows whether four or sixteen are assumed. A
// detected cartridge decides; only with 0 does the last one seen count. A 4 MBit card has four
// banks, the larger ones here have sixteen.
TEST_F(ListAccounting, SramIsBudgetedByTheCartridgeOrTheLastOne) {
    for (int i = 0; i < 5; ++i)
        list.AddFromLibrary(addLibraryRom(QStringLiteral("g%1.gb").arg(i),
                                          Game("SAVER", 1, 2, static_cast<quint8>(20 + i))),
                            true);
    struct Case {
        int detected;
        std::uint8_t last;
        int banks;
    };
    for (const Case& c : {Case{4, 64, 4}, Case{16, 4, 16}, Case{64, 4, 16}, Case{0, 4, 4},
                          Case{0, 16, 16}, Case{0, 64, 16}}) {
        // The cast is needed because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << c.detected << "/" << int(c.last));
        // Set anew in each pass, as a refresh with a detected cartridge stores that size here.
        app.cartSizeMbit = c.last;
        list.setDetectedCartSize(c.detected);
        const SpaceDisplay& d = list.RefreshSpaceDisplay();
        EXPECT_EQ(list.sramBanks(), c.banks);
        EXPECT_EQ(d.ramColour, c.banks == 4 ? LabelColour::Red : LabelColour::WindowText);
        EXPECT_EQ(list.saveLoss(5), c.banks == 4 ? SaveLoss::NoRoom : SaveLoss::None);
        EXPECT_EQ(list.saveLoss(4), SaveLoss::None);
    }
}

// Each add names, once, every game that has lost its save by it; the rows say why.
TEST_F(ListAccounting, GamesThatLoseTheirSavesAreNamedWhenAdded) {
    list.setDetectedCartSize(4);
    // Returns the warnings since the last call and empties the log, so each check sees only what
    // the latest steps have added.
    const auto warnings = [&] {
        QStringList lines;
        for (const QString& line : talvik::test::logMessages(log.lines()))
            if (line.startsWith(QLatin1String("WARNING: "))) lines << line;
        log.clear();
        return lines;
    };
    const int huge = addLibraryRom(QStringLiteral("huge.gb"), Game("HUGE", 1, 4, 30));
    ASSERT_TRUE(list.AddFromLibrary(huge, true));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral(
                              "WARNING: \"HUGE\" will lose its saves: it needs 1024 kbit SRAM, "
                              "more than a MultiROM gives a game.")});
    EXPECT_EQ(list.saveLoss(1), SaveLoss::NoArea);
    // HUGE gets no bank at all, so it counts as lost but uses 0 kbit and leaves all four banks to
    // the games that follow.
    EXPECT_EQ(hooks.lastDisplay.ramText, QStringLiteral("RAM: 0 kbit SRAM used. 1 save lost."));

    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(list.AddFromLibrary(
            addLibraryRom(QStringLiteral("s%1.gb").arg(i), Game("SMALL", 1, 2, quint8(40 + i))),
            true));
    EXPECT_EQ(warnings(), QStringList{}) << "four banks hold four saves";

    // Inserted in front, it pushes the last small game out of the four banks.
    const int first = addLibraryRom(QStringLiteral("first.gb"), Game("FIRST", 1, 2, 50));
    // FIRST takes bank 0 and the first three small games 1 to 3, which leaves the fourth, now in
    // row 6, without one. HUGE had lost its save before and is not named again.
    ASSERT_TRUE(list.InsertFromLibrary(first, 1));
    const QString noRoom = QStringLiteral(
        "WARNING: No room for the saves of \"SMALL\" in the 4 SRAM banks of the cart: share "
        "games or remove some to flash the list.");
    EXPECT_EQ(warnings(), QStringList{noRoom});
    EXPECT_EQ(list.saveLoss(6), SaveLoss::NoRoom);
    // The text for the row is the log line with "this game" in place of the title and without the
    // nine characters of "WARNING: ".
    EXPECT_EQ(
        list.saveLossText(6),
        QString(noRoom).replace(QStringLiteral("\"SMALL\""), QStringLiteral("this game")).mid(9));
    EXPECT_EQ(list.saveLossText(1), QString());
    EXPECT_EQ(hooks.lastDisplay.ramColour, LabelColour::Red);

    // What changes the layout without an add marks rows but logs nothing.
    list.setSelectedRow(2);
    list.ToggleShareInList();
    // FIRST goes from the top to the end, into the row that finds no bank while the cart still has
    // four.
    list.MoveEntry(1, 6);
    list.setDetectedCartSize(16);
    list.RefreshSpaceDisplay();
    EXPECT_EQ(warnings(), QStringList{});
    EXPECT_EQ(list.saveLoss(6), SaveLoss::None);
    // Sixteen banks give every small save a place, but HUGE stays lost: its 1024 kbit are over the
    // limit for one game, whatever the cart.
    EXPECT_EQ(list.sramLayout().count(SaveLoss::NoArea), 1);
}

}  // namespace
}  // namespace talvik::multirom::test
