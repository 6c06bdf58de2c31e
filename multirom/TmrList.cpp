/*
 * Turns the MultiROM list into the text of a list file and back. Saving goes from TmrListText
 * through the atomic writer. Loading goes through ReadBlocks, which collects raw 15-line blocks,
 * and only then are the blocks made into rows. Both directions depend on the same fixed line order
 * within a block: nine cells, five entry values, one patch line. A change to that order must be
 * made on both sides, and it would make files already saved read wrongly.
 */
#include "multirom/TmrList.h"

#include "app/AtomicFile.h"
#include "app/LineBreaks.h"
#include "app/Log.h"
#include "app/SameFile.h"
#include "library/LibraryRows.h"
#include "multirom/ListFileHooks.h"
#include "multirom/ListFileText.h"
#include "multirom/MultiRomList.h"
#include "patching/PatchStore.h"

#include <QDir>
#include <QFileInfo>

namespace talvik::multirom {

using library::Column;

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The nine cells in the order the file keeps them, whatever the grid shows.
constexpr Column kSavedCells[] = {Column::Title, Column::File, Column::Crc,
                                  Column::Cc,    Column::Cgb,  Column::Sgb,
                                  Column::MBit,  Column::Sram, Column::Share};

// One line of the file. A header title may hold the bytes of CR or LF; written as they are they
// would shift every later line of the list, so they become blanks.
QString Line(QString text) {
    // Each character is replaced on its own, so a CR LF inside a cell becomes two blanks and the
    // rest of the text keeps its length.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text + kLineEnd;
}

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString FileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

struct Block {
    QStringList lines;  // always kTmrBlockLines of them
};

library::RowCells CellsOf(const Block& block) {
    library::RowCells cells;
    for (int i = 0; i < 9; ++i)
        cells[static_cast<std::size_t>(library::columnIndex(kSavedCells[i]))] = block.lines[i];
    return cells;
}

library::RowListEntry ListEntryOf(const Block& block) {
    library::RowListEntry entry;
    entry.sizeBytes = block.lines[9];
    entry.sramKbit = block.lines[10];
    entry.bgPalette = block.lines[11];
    entry.objPalette = block.lines[12];
    entry.winPalette = block.lines[13];
    return entry;
}

// ioCode and reason are filled only for IoError, and blocks only for Loaded.
struct ReadOutcome {
    TmrLoad result = TmrLoad::Loaded;
    int ioCode = 0;
    QString reason;  // what the code means for this file
    std::vector<Block> blocks;
};

ReadOutcome ReadBlocks(const QString& path) {
    ReadOutcome outcome;
    const PlainFileRead file = readPlainFile(path, kMaxListFileBytes);
    if (!file.ok()) {
        outcome.result = TmrLoad::IoError;
        outcome.ioCode = IoErrorCode(file);
        outcome.reason = file.reason;
        return outcome;
    }
    // Only the first line decides whether this is a list. The second header line is skipped
    // unchecked, and the third gives the number of entries.
    const QStringList lines = SplitLines(DecodeListText(file.bytes));
    if (lines.isEmpty() || lines[0] != QLatin1String(kTmrFirstLine)) {
        outcome.result = TmrLoad::NotATmrList;
        return outcome;
    }
    // value() yields an empty string past the end, so a file cut off after its first line does not
    // cause an out-of-range access here.
    const int count = LeadingCount(lines.value(2));
    // The first block is read whatever the count says; blocks past the end would be empty and
    // dropped for their empty file name, so reading stops there.
    for (qsizetype start = 3;
         outcome.blocks.empty() ||
         (static_cast<int>(outcome.blocks.size()) < count && start < lines.size());
         start += kTmrBlockLines) {
        Block block;
        for (int i = 0; i < kTmrBlockLines; ++i) block.lines << lines.value(start + i);
        outcome.blocks.push_back(std::move(block));
    }
    return outcome;
}

// A file name cannot be blanked like a title: the entry would name another file, and the load
// would drop it without a word. Such an entry stays out of the file.
bool Savable(const library::RomTable& list, int row) {
    return !holdsLineBreak(list.cell(row, Column::File));
}

}  // namespace

QString TmrListText(const library::RomTable& list, const patching::PatchStore& patches) {
    // The count in the header must equal the number of blocks that follow, because the reader
    // stops after that many. Both loops therefore ask Savable. Rows are numbered from 1.
    int savable = 0;
    for (int row = 1; row <= list.count(); ++row) savable += Savable(list, row) ? 1 : 0;
    QString text = QLatin1String(kTmrFirstLine) + kLineEnd + QLatin1String(kTmrSecondLine) +
                   kLineEnd + QString::number(savable) + kLineEnd;
    for (int row = 1; row <= list.count(); ++row) {
        if (!Savable(list, row)) continue;
        for (const Column column : kSavedCells) text += Line(list.cell(row, column));
        const library::RowListEntry entry = list.listEntry(row);
        for (const QString* line : {&entry.sizeBytes, &entry.sramKbit, &entry.bgPalette,
                                    &entry.objPalette, &entry.winPalette})
            text += Line(*line);
        // Each ID gets a comma in front, so patches 12 and 15 give ",12,15". With none enabled the
        // line is empty but still written, since the block would otherwise be one line short and
        // shift all that follow.
        QString patchLine;
        for (const QString& id : patches.enabledIdsFor(library::MultiRomRowKey(list, row)))
            patchLine += QLatin1Char(',') + id;
        text += Line(patchLine);
    }
    return text;
}

bool SaveTmrListTo(const QString& path, const library::RomTable& list,
                   const patching::PatchStore& patches, Log& log) {
    // Compares the target with the ROM of every entry before anything is opened, so saving under a
    // game's own file name cannot replace that ROM.
    QStringList games;
    for (int row = 1; row <= list.count(); ++row) games << list.cell(row, Column::File);
    if (const QString game = inputOverwrittenBy(path, games); !game.isEmpty()) {
        log.append(QStringLiteral("ERROR: MultiROM-list not saved: ") +
                   Quoted(QDir::toNativeSeparators(path)) +
                   QStringLiteral(" is the ROM file of a game in the list."));
        return false;
    }
    AtomicFileWriter writer(path);
    int code = 0;
    if (!writer.open(nullptr)) {
        // An open failure is reported as 5 when the target folder exists and as 3 when it does
        // not. Failing to write or commit gives 101.
        code = QFileInfo(QFileInfo(path).absolutePath()).isDir() ? 5 : 3;
    } else if (!writer.write(EncodeListText(TmrListText(list, patches))) ||
               !writer.commit(nullptr)) {
        code = 101;
    }
    // The warnings wait until the commit has succeeded, so a failed save logs just its error and
    // not entries left out of a file that was never written.
    if (code == 0) {
        for (int row = 1; row <= list.count(); ++row)
            if (!Savable(list, row))
                log.append(QStringLiteral("WARNING: ") +
                           withVisibleLineBreaks(list.cell(row, Column::File)) +
                           QStringLiteral(" was left out of the MultiROM-list: a line break in its "
                                          "name would break the file."));
        log.append(QStringLiteral("MultiROM-list saved to") + Quoted(FileNameOf(path)));
        return true;
    }
    log.append(QStringLiteral("IO-Error ") + QString::number(code) +
               QStringLiteral(" occured when trying to save MultiROM-list ") +
               Quoted(FileNameOf(path)));
    return false;
}

void ParsePatchLine(const library::RomTable& list, int row, const QString& line,
                    patching::PatchStore& patches) {
    const QString key = library::MultiRomRowKey(list, row);
    // Dropping the first character and adding a comma at the end lets the loop finish every ID at
    // a comma: ",12,15" becomes "12,15,", which yields 12 and then 15. An empty line becomes a
    // lone comma and returns before an empty ID could be added.
    const QString ids = line.mid(1) + QLatin1Char(',');
    if (ids.size() == 1) return;
    QString id;
    for (const QChar c : ids) {
        if (c != QLatin1Char(',')) {
            id += c;
            continue;
        }
        patches.appendEnabled(key, id);
        id.clear();
    }
}

TmrLoad LoadTmrList(const QString& path, MultiRomList& list, ListFileHooks& hooks,
                    QString* failure) {
    // This return logs nothing and leaves `failure` unset, so a caller has to look at the result
    // to notice it.
    if (!QFileInfo(path).isFile()) return TmrLoad::NoFile;

    // The file is read whole before the list is touched, so one that turns out to be no list
    // leaves the list the user had.
    ReadOutcome outcome = ReadBlocks(path);
    const QString name = FileNameOf(path);
    if (outcome.result != TmrLoad::Loaded) {
        const QString line =
            outcome.result == TmrLoad::IoError
                ? QStringLiteral("IO-Error ") + QString::number(outcome.ioCode) +
                      QStringLiteral(" occured while trying to load MultiROM-list ") +
                      Quoted(name) + QStringLiteral(" (") + outcome.reason + QLatin1Char(')')
                : QStringLiteral("ERROR: ") + QDir::toNativeSeparators(path) +
                      QStringLiteral(" is not a valid TALVIK-MultiROM-List.");
        list.log().append(line);
        if (failure) *failure = line;
        return outcome.result;
    }

    // Every early return lies above this point, so a stopped timer is always started again at the
    // end.
    hooks.stopScanTimer();
    list.ClearMultiRomList();
    // Missing ROMs are dropped before the limit is applied, so they do not use up places. This
    // also removes the padded block that ReadBlocks produces for a list without entries, as its
    // file name is empty.
    std::erase_if(outcome.blocks,
                  [](const Block& block) { return !QFileInfo(block.lines[1]).isFile(); });
    const bool truncated =
        outcome.blocks.size() > static_cast<std::size_t>(MultiRomList::kMaxEntries);
    if (truncated) outcome.blocks.resize(MultiRomList::kMaxEntries);
    library::RomTable& entries = list.entries();
    for (const Block& block : outcome.blocks) {
        // The row has to be appended first: ParsePatchLine builds its key from the row, and
        // count() is then the number of the new one.
        entries.appendRow(CellsOf(block), ListEntryOf(block));
        ParsePatchLine(entries, entries.count(), block.lines[14], list.patches());
    }
    if (truncated)
        list.log().append(QStringLiteral("WARNING: MultiROM-list ") + Quoted(name) +
                          QStringLiteral(" holds more than %1 entries; only the first %1 "
                                         "were loaded.")
                              .arg(MultiRomList::kMaxEntries));
    list.log().append(QStringLiteral("MultiROM-list ") + Quoted(name) + QStringLiteral(" loaded."));

    // These run once, after all rows are in place.
    list.RefreshSpaceDisplay();
    list.MarkLibraryRows();
    list.SyncShareFromLibrary();
    hooks.startScanTimer();
    return outcome.result;
}

}  // namespace talvik::multirom
