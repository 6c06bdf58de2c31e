/*
 * Saves lists of games to .tmr files and loads them again, checking the exact layout, what a load
 * restores, and how missing, oversized or wrong files are refused. TmrFiles prepares three
 * entries, the second with its own title and palettes; many tests save them, alter the bytes or
 * the state around them, then load and compare. Entries, library rows, patches and log are shared
 * through the fixture, so values needed later are copied before a clear or load. PatchLines tests
 * the patch line parser alone, and ListCommands drives saving and loading through scripted
 * dialogs.
 */
#include "ComposerFixture.h"

#include "library/LibraryRows.h"
#include "multirom/ListFileCommands.h"
#include "multirom/ListFileHooks.h"
#include "multirom/ListFileText.h"
#include "multirom/TmrList.h"

#include <QFile>

namespace talvik::multirom::test {
namespace {

using library::Column;
using talvik::test::readFile;
using talvik::test::writeFile;

// Counts the calls instead of driving a timer, so a test can tell whether a load got as far as
// stopping the scan and whether it started it again.
struct CountingTimer final : ListFileHooks {
    int stops = 0;
    int starts = 0;
    void stopScanTimer() override { ++stops; }
    void startScanTimer() override { ++starts; }
};

class TmrFiles : public ComposerFixture {
protected:
    void SetUp() override {
        addFiveLibraryGames();
        for (int row = 1; row <= 3; ++row) list.AddFromLibrary(row, true);
        // Makes the second entry differ from its library row, so a load that took title or
        // palettes from the library instead of the file would show.
        entries.setCell(2, Column::Title, QStringLiteral("Renamed title"));
        entries.setPalettes(2, QStringLiteral("#010203 #040506 #070809 #101112"),
                            QStringLiteral("#131415 #161718 #192021"),
                            QStringLiteral("#222324 #252627 #282930 #313131"));
    }
    // The base class is constructed before this initialiser runs, so dir is ready to use.
    QString listPath = dir.filePath(QStringLiteral("list.tmr"));
    CountingTimer timer;
};

TEST_F(TmrFiles, SavedLayoutLineByLine) {
    // The two patches of the first entry are added with another game's in between; the saved lines
    // must still collect them by key and keep their order, giving ",12,15" and ",7".
    patches.appendEnabled(library::MultiRomRowKey(entries, 1), QStringLiteral("12"));
    patches.appendEnabled(library::MultiRomRowKey(entries, 3), QStringLiteral("7"));
    patches.appendEnabled(library::MultiRomRowKey(entries, 1), QStringLiteral("15"));
    ASSERT_TRUE(SaveTmrListTo(listPath, entries, patches, log));

    const QByteArray bytes = readFile(listPath);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // Three header lines, 15 lines for each of three entries, and the empty piece that split()
    // leaves after the final line end: 49.
    ASSERT_EQ(lines.size(), 3 + 3 * 15 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("TALVIK v1.0 MultiROM-List"));
    EXPECT_EQ(lines[1], QStringLiteral("!!! Do not modify !!!"));
    EXPECT_EQ(lines[2], QStringLiteral("3"));
    // Blocks follow the header directly, so the second starts at index 3 + 15 = 18 and the third
    // at 33.
    const QStringList second = lines.mid(3 + 15, 15);
    EXPECT_EQ(second[0], QStringLiteral("Renamed title"));
    EXPECT_EQ(second[1], entries.cell(2, Column::File));
    EXPECT_EQ(second[2], entries.cell(2, Column::Crc));
    EXPECT_EQ(second[3], entries.cell(2, Column::Cc));
    EXPECT_EQ(second[4], QStringLiteral("No"));
    // The same size as the byte count three lines further on: 65536 * 8 / 1048576 = 0.5 Mbit.
    EXPECT_EQ(second[6], QStringLiteral("0.5"));
    EXPECT_EQ(second[7], QStringLiteral("-"));
    EXPECT_EQ(second[8], QString());
    EXPECT_EQ(second[9], QStringLiteral("65536"));
    EXPECT_EQ(second[10], QStringLiteral("0"));
    EXPECT_EQ(second[11], QStringLiteral("#010203 #040506 #070809 #101112"));
    EXPECT_EQ(second[13], QStringLiteral("#222324 #252627 #282930 #313131"));
    // The patch line is written even when the entry has no patches; leaving it out would shift the
    // blocks after it.
    EXPECT_EQ(second[14], QString());
    EXPECT_EQ(lines[3 + 14], QStringLiteral(",12,15"));
    EXPECT_EQ(lines[3 + 30 + 14], QStringLiteral(",7"));
    EXPECT_EQ(lines[3 + 7], QStringLiteral("64 kBit"));
    EXPECT_TRUE(log.lines().last().endsWith(QStringLiteral("MultiROM-list saved to\"list.tmr\"")));
}

TEST_F(TmrFiles, RoundTripKeepsCellsHiddenDataAndPatches) {
    patches.appendEnabled(library::MultiRomRowKey(entries, 2), QStringLiteral("-2147483647"));
    entries.setCell(1, Column::Share, QStringLiteral("Yes"));
    // Loading takes the Share state from a matching library row, so both sides need "Yes" for the
    // cell to survive the round trip.
    libraryRows.setCell(1, Column::Share, QStringLiteral("Yes"));
    std::vector<library::RowCells> cells;
    std::vector<library::RowListEntry> hidden;
    for (int row = 1; row <= 3; ++row) {
        // Rows count from 1 and these vectors from 0, hence the row - 1 in the comparison below.
        cells.push_back(entries.cells(row));
        hidden.push_back(entries.listEntry(row));
    }
    ASSERT_TRUE(SaveTmrListTo(listPath, entries, patches, log));

    // Empties the list first, so that what is compared afterwards can only come from the file.
    list.ClearMultiRomList();
    EXPECT_EQ(LoadTmrList(listPath, list, timer), TmrLoad::Loaded);
    ASSERT_EQ(entries.count(), 3);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(entries.cells(row), cells[static_cast<size_t>(row - 1)]) << row;
        EXPECT_EQ(entries.listEntry(row), hidden[static_cast<size_t>(row - 1)]) << row;
    }
    ASSERT_EQ(patches.enabledLinks().size(), 1u);
    EXPECT_EQ(patches.enabledLinks()[0].romKey, library::MultiRomRowKey(entries, 2));
    EXPECT_EQ(patches.enabledLinks()[0].patchId, QStringLiteral("-2147483647"));
    // The load also marks the game in the library as being in the list again.
    EXPECT_EQ(libraryRows.lists().InMultiRom[2], QStringLiteral("1"));
    EXPECT_EQ(timer.stops, 1);
    EXPECT_EQ(timer.starts, 1);
    EXPECT_TRUE(log.lines().last().endsWith(QStringLiteral("MultiROM-list \"list.tmr\" loaded.")));
    EXPECT_EQ(hooks.lastDisplay.ledCount, 3);
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("Yes"));
    EXPECT_EQ(hooks.shareWarnings, 0);  // a loaded "Yes" is no switch to "Yes"
}

TEST_F(TmrFiles, LineBreaksInATitleDoNotShiftTheFollowingLines) {
    entries.setCell(1, Column::Title, QStringLiteral("BAD\rTITLE\nX"));
    SaveTmrListTo(listPath, entries, patches, log);
    LoadTmrList(listPath, list, timer);
    // Still three without clearing the list first: a load replaces the entries instead of adding
    // to them.
    ASSERT_EQ(entries.count(), 3);
    // Each break becomes one blank, so the title keeps to its single line.
    EXPECT_EQ(entries.cell(1, Column::Title), QStringLiteral("BAD TITLE X"));
    EXPECT_EQ(entries.cell(2, Column::Title), QStringLiteral("Renamed title"));
}

// A blanked file name would name another file and vanish at the next load without a word.
TEST_F(TmrFiles, AnEntryWhoseFileNameHoldsALineBreakIsLeftOutWithAWarning) {
    const QString odd = dir.filePath(QStringLiteral("odd\nname.gb"));
    // The copy really exists, so the entry goes missing because of its name and not because a load
    // drops absent ROM files.
    QFile::copy(entries.cell(2, Column::File), odd);
    entries.setCell(2, Column::File, odd);
    // Leaving out an entry does not make the save fail; the caller gets true and the log carries
    // the warning.
    ASSERT_TRUE(SaveTmrListTo(listPath, entries, patches, log));
    EXPECT_EQ(talvik::test::logMessages(log.lines()),
              (QStringList{"WARNING: " + dir.filePath(QStringLiteral("odd\\nname.gb")) +
                               " was left out of the MultiROM-list: a line break in its name "
                               "would break the file.",
                           QStringLiteral("MultiROM-list saved to\"list.tmr\"")}));
    const QByteArray bytes = readFile(listPath);
    // Counting line ends shows that the whole block was skipped, not just its name, and the count
    // line must say 2 to match.
    EXPECT_EQ(bytes.count('\n'), 3 + 2 * kTmrBlockLines);
    EXPECT_TRUE(bytes.contains("\r\n2\r\n"));
    LoadTmrList(listPath, list, timer);
    EXPECT_EQ(titles(), (QStringList{"GAME1", "GAME3"}));
}

TEST_F(TmrFiles, LoadingTakesTheLibrarysShareState) {
    entries.setCell(1, Column::Share, QStringLiteral("Yes"));  // the library row still says "No"
    SaveTmrListTo(listPath, entries, patches, log);
    LoadTmrList(listPath, list, timer);
    // The library row wins over the "Yes" stored in the file, and since this is no choice by the
    // user, no warning appears.
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("No"));
    EXPECT_EQ(hooks.shareWarnings, 0);
}

TEST_F(TmrFiles, MissingRomFilesAreDroppedSilently) {
    SaveTmrListTo(listPath, entries, patches, log);
    const QString gone = entries.cell(2, Column::File);
    QFile::remove(gone);
    // Taken after saving, because the save adds a log line of its own.
    const qsizetype linesBefore = log.lines().size();
    LoadTmrList(listPath, list, timer);
    EXPECT_EQ(titles(), (QStringList{"GAME1", "GAME3"}));
    EXPECT_EQ(log.lines().size(), linesBefore + 1);  // just the "loaded" line
}

TEST_F(TmrFiles, CountLineZeroStillReadsTheFirstBlock) {
    SaveTmrListTo(listPath, entries, patches, log);
    QByteArray bytes = readFile(listPath);
    // The line ends on both sides tie the match to a whole line, so a 3 inside another value is
    // left alone.
    bytes.replace("\r\n3\r\n", "\r\n0\r\n");
    writeFile(listPath, bytes);
    LoadTmrList(listPath, list, timer);
    // The first block is read before the count is consulted, so 0 gives one entry and not an empty
    // list.
    EXPECT_EQ(titles(), QStringList{"GAME1"});
}

TEST_F(TmrFiles, CountLargerThanTheEntriesAndLfLineEnds) {
    SaveTmrListTo(listPath, entries, patches, log);
    QByteArray bytes = readFile(listPath);
    // Leading blanks and trailing words around the number are accepted, and reading ends with the
    // last block although 9 were announced. This replacement has to come before the next one,
    // since it looks for CR LF.
    bytes.replace("\r\n3\r\n", "\r\n  9 entries\r\n");
    bytes.replace("\r\n", "\n");
    writeFile(listPath, bytes);
    EXPECT_EQ(LoadTmrList(listPath, list, timer), TmrLoad::Loaded);
    EXPECT_EQ(titles(), (QStringList{"GAME1", "Renamed title", "GAME3"}));
}

TEST_F(TmrFiles, AFileThatIsNoListLeavesTheListAsItWas) {
    SaveTmrListTo(listPath, entries, patches, log);
    QByteArray bytes = readFile(listPath);
    // The first line is compared with case, so this small change is enough to make the file no
    // list.
    bytes.replace("TALVIK v1.0", "talvik v1.0");
    writeFile(listPath, bytes);
    // A witness: it must still be there after the refused load, as patches are replaced only when
    // a list is accepted.
    patches.appendEnabled(QStringLiteral("ABCDEF"), QStringLiteral("1"));
    const QStringList before = titles();
    QString why;
    EXPECT_EQ(LoadTmrList(listPath, list, timer, &why), TmrLoad::NotATmrList);
    EXPECT_EQ(titles(), before);
    EXPECT_EQ(patches.enabledLinks().size(), 1u);
    EXPECT_EQ(why, QStringLiteral("ERROR: ") + listPath +
                       QStringLiteral(" is not a valid TALVIK-MultiROM-List."));
    EXPECT_TRUE(log.lines().last().endsWith(why));
    // The first line is checked before the scan timer is touched, so a refused file needs no
    // restart.
    EXPECT_EQ(timer.stops, 0);
}

TEST_F(TmrFiles, AMissingFileDoesNothingAtAll) {
    EXPECT_EQ(LoadTmrList(dir.filePath(QStringLiteral("none.tmr")), list, timer), TmrLoad::NoFile);
    EXPECT_EQ(entries.count(), 3);
    EXPECT_EQ(timer.stops, 0);
}

TEST_F(TmrFiles, AFailedSaveKeepsTheOldFileAndSaysSo) {
    writeFile(listPath, "old list");
    // The folder does not exist, so the file cannot be created. The message gives the code 3 and
    // just the file name, not the path.
    const QString blocked = dir.filePath(QStringLiteral("no-such-folder/list.tmr"));
    EXPECT_FALSE(SaveTmrListTo(blocked, entries, patches, log));
    EXPECT_TRUE(log.lines().last().endsWith(
        QStringLiteral("IO-Error 3 occured when trying to save MultiROM-list \"list.tmr\"")));
    EXPECT_EQ(readFile(listPath), QByteArray("old list"));
}

TEST_F(TmrFiles, TheListIsNeverSavedOverOneOfItsGames) {
    const QString game = entries.cell(2, Column::File);
    const QString linked = dir.filePath(QStringLiteral("game.tmr"));
    ASSERT_TRUE(QFile::link(game, linked));
    const QByteArray rom = readFile(game);
    // The second path reaches the same ROM through a link with a harmless-looking name, so
    // comparing path texts alone would not protect the game. The message repeats the path as it
    // was given, not the target of the link.
    for (const QString& path : {game, linked}) {
        EXPECT_FALSE(SaveTmrListTo(path, entries, patches, log));
        EXPECT_TRUE(log.lines().last().endsWith(
            QStringLiteral("ERROR: MultiROM-list not saved: \"") + path +
            QStringLiteral("\" is the ROM file of a game in the list.")))
            << log.lines().last().toStdString();
        EXPECT_EQ(readFile(game), rom);
    }
}

// A list file is read with a bound: no list is that long, and a device is never read at all.
TEST_F(TmrFiles, WhatIsNoListFileIsRefusedWithoutReadingItWhole) {
    const QString huge = dir.filePath(QStringLiteral("huge.tmr"));
    QByteArray text = "TALVIK v1.0 MultiROM-List\r\n!!! Do not modify !!!\r\n0\r\n";
    // The header is valid and the padding alone equals the limit, so the file exceeds it by the
    // length of the header and is refused for its size only.
    text += QByteArray(kMaxListFileBytes, '\n');
    writeFile(huge, text);
    EXPECT_EQ(LoadTmrList(huge, list, timer), TmrLoad::IoError);
    // The list the user had stays.
    EXPECT_EQ(entries.count(), 3);
    EXPECT_TRUE(log.lines().last().endsWith(
        QStringLiteral("IO-Error 100 occured while trying to load MultiROM-list \"huge.tmr\" "
                       "(it is larger than 8 MB)")))
        << log.lines().last().toStdString();
    EXPECT_EQ(timer.stops, 0);
}

TEST_F(TmrFiles, MoreThan4096EntriesLoadTheFirst4096WithAWarning) {
    QString text = QStringLiteral("TALVIK v1.0 MultiROM-List\r\n!!! Do not modify !!!\r\n4100\r\n");
    const QString file = entries.cell(1, Column::File);
    // Each block has 15 lines and names a ROM file that exists, so none is dropped as missing. The
    // number also goes in as four hex digits, giving every entry its own checksum: 10 becomes
    // 000a.
    for (int i = 0; i < 4100; ++i)
        text += QStringLiteral(
                    "T%1\r\n%2\r\n%3\r\nZZ\r\nNo\r\nNo\r\n0.25\r\n-\r\n\r\n32768\r\n0\r\n"
                    "\r\n\r\n\r\n\r\n")
                    .arg(i)
                    .arg(file)
                    .arg(i, 4, 16, QLatin1Char('0'));
    writeFile(listPath, text.toUtf8());
    LoadTmrList(listPath, list, timer);
    EXPECT_EQ(entries.count(), 4096);
    // Titles count from T0, so row 4096 holds T4095: the first entries are kept and the last four
    // are cut.
    EXPECT_EQ(entries.cell(4096, Column::Title), QStringLiteral("T4095"));
    // One warning covers the whole load, not one for each entry left out.
    EXPECT_EQ(log.lines().filter(QStringLiteral("WARNING: ")).size(), 1);
    EXPECT_TRUE(
        log.lines().filter(QStringLiteral("WARNING: "))[0].contains(QStringLiteral("4096")));
}

TEST_F(TmrFiles, AListLoadedBeforeTheLibraryIsMatchedAfterTheScan) {
    entries.setCell(1, Column::Share, QStringLiteral("Yes"));
    SaveTmrListTo(listPath, entries, patches, log);
    // Both parts of the row are copied before clear() empties the library; they later play the row
    // that a scan finds.
    const library::RowCells first = libraryRows.cells(1);
    const library::RowListEntry firstHidden = libraryRows.listEntry(1);
    libraryRows.clear();
    LoadTmrList(listPath, list, timer);
    // With no library row to match, the value from the file stays for now.
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("Yes"));

    library::RowListEntry scanned = firstHidden;
    // A scan does not know about the list, so the mark must be empty here; otherwise the check
    // after the sync would pass by itself.
    scanned.inMultiRom.clear();
    libraryRows.appendRow(first, scanned);  // what the scan finds
    list.SyncListWithLibrary();
    EXPECT_EQ(libraryRows.lists().InMultiRom[1], QStringLiteral("1"));
    // The sync applies the library's state late, with the same result as loading after the scan.
    EXPECT_EQ(entries.cell(1, Column::Share), QStringLiteral("No"));
}

TEST(PatchLines, FormsOfTheLine) {
    library::RomTable table;
    library::RowCells cells;
    cells[library::columnIndex(Column::Crc)] = QStringLiteral("A30F");
    cells[library::columnIndex(Column::Cc)] = QStringLiteral("5B");
    table.appendRow(cells, {});
    struct LineCase {
        const char* line;
        std::vector<QString> ids;
    };
    // The results are those of dropping the first character, whatever it is, and splitting the
    // rest at commas: "5,7" becomes ",7" and gives an empty id and 7. If nothing is left, as for
    // ",", there is no link, while an empty id between two commas is kept.
    const LineCase cases[] = {
        {",12,15", {QStringLiteral("12"), QStringLiteral("15")}},
        {"5,7", {QString(), QStringLiteral("7")}},
        {"", {}},
        {",", {}},
        {",-2147483647", {QStringLiteral("-2147483647")}},
        {",3,,4", {QStringLiteral("3"), QString(), QStringLiteral("4")}},
    };
    for (const LineCase& c : cases) {
        patching::PatchStore store;
        ParsePatchLine(table, 1, QString::fromLatin1(c.line), store);
        std::vector<QString> ids;
        for (const patching::PatchLink& link : store.enabledLinks()) {
            // The key is the Crc cell followed by the Cc cell: A30F and 5B.
            EXPECT_EQ(link.romKey, QStringLiteral("A30F5B"));
            ids.push_back(link.patchId);
        }
        EXPECT_EQ(ids, c.ids) << c.line;
    }
}

// Adds nothing to the fixture; it gives the dialog tests a suite name of their own.
class ListCommands : public TmrFiles {};

TEST_F(ListCommands, SaveAndLoadThroughTheDialogs) {
    ScriptedDialogs dialogs;
    ListFileDirs dirs{QStringLiteral("/lists"), QString()};
    dialogs.answer = listPath;
    SaveTmrList(list, dialogs, dirs);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].startDir, QStringLiteral("/lists"));
    EXPECT_EQ(dialogs.requests[0].defaultExtension, QStringLiteral("tmr"));
    // The folder of the chosen file is remembered and becomes the starting point of the next
    // dialog.
    EXPECT_EQ(dirs.romListDir, dir.path());

    list.ClearMultiRomList();
    SaveTmrList(list, dialogs, dirs);  // an empty list: not even the dialog
    EXPECT_EQ(dialogs.requests.size(), 1u);

    LoadListCommand(list, timer, dialogs, dirs);
    EXPECT_EQ(entries.count(), 3);
    // The second request is the load dialog, as the save of the empty list asked for nothing.
    EXPECT_TRUE(dialogs.requests[1].fileMustExist);

    // Any case of ".gls" is a Gangaboy list, whatever it holds.
    const QString gls = dir.filePath(QStringLiteral("sub/OLD.GLS"));
    // The ROM path stands on the sixth line. It is read from the current list here, before the
    // import replaces that list.
    writeFile(gls, "1\r\na\r\nb\r\nc\r\nd\r\n" + entries.cell(2, Column::File).toUtf8() + "\r\n");
    dialogs.answer = gls;
    LoadListCommand(list, timer, dialogs, dirs);
    // GAME2 and not "Renamed title": the title does not carry over from the list that was
    // replaced.
    EXPECT_EQ(titles(), QStringList{"GAME2"});
    EXPECT_EQ(dirs.romListDir, dir.filePath(QStringLiteral("sub")));
    EXPECT_EQ(timer.stops, 1);  // the import leaves the scan timer running
}

}  // namespace
}  // namespace talvik::multirom::test
