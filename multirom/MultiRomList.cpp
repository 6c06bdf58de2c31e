/*
 * Edits the MultiROM list and keeps the library's marks and share cells, the enabled patches and
 * the space display in step with it. Adding, moving, removing and toggling a share change the
 * tables first and then reach RefreshSpaceDisplay, which lays out the SRAM anew and hands the
 * totals to the hooks. Rows count from 1, and a selected row of 0 means no game. Removals call a
 * listener before anything changes, so that it can still take a snapshot. Files added without the
 * library go through a DirectAddTarget, whose hooks lead back to this list.
 */
#include "multirom/MultiRomList.h"

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "library/Hex.h"
#include "library/LibraryRows.h"
#include "library/MultiRomDrop.h"
#include "library/Palettes.h"
#include "library/Strip.h"
#include "multirom/GameTable.h"
#include "multirom/ShareWarning.h"
#include "patching/PatchStore.h"

#include <algorithm>
#include <optional>

namespace talvik::multirom {

using library::Column;

namespace {

// "Yes" <-> "No"; anything else is kept as it was (upper-cased, as the cell is read that way).
QString ToggledShare(const QString& share) {
    const QString upper = share.toUpper();
    if (upper == QLatin1String("NO")) return QStringLiteral("Yes");
    if (upper == QLatin1String("YES")) return QStringLiteral("No");
    return upper;
}

// Tells whether ToggledShare would switch the cell or just upper-case it.
bool IsShareToggle(const QString& share) {
    const QString upper = share.toUpper();
    return upper == QLatin1String("NO") || upper == QLatin1String("YES");
}

// Marks an add in progress for as long as it lives, so its refreshes warn of lost saves.
class AddInProgress final {
public:
    // A counter and not a flag, so that an add ending inside another one does not switch off the
    // outer one's warnings.
    explicit AddInProgress(int& adding) : m_adding(adding) { ++m_adding; }
    ~AddInProgress() { --m_adding; }
    // A copy would lower the counter a second time when it is destroyed.
    AddInProgress(const AddInProgress&) = delete;
    AddInProgress& operator=(const AddInProgress&) = delete;

private:
    int& m_adding;
};

QString QuotedTitle(const QString& title) {
    return QLatin1Char('"') + title.trimmed() + QLatin1Char('"');
}

}  // namespace

MultiRomList::MultiRomList(library::RomTable& entries, library::RomTable& libraryRows,
                           Settings& settings, AppState& app, patching::PatchStore& patches,
                           EventPump& pump, Log& log)
    : m_entries(&entries),
      m_library(&libraryRows),
      m_settings(&settings),
      m_app(&app),
      m_patches(&patches),
      m_pump(&pump),
      m_log(&log) {}

// A row that holds no game becomes 0. The hook is told even when the selection stays the same.
void MultiRomList::setSelectedRow(int row) {
    m_selected = m_entries->isRomRow(row) ? row : 0;
    m_hooks->selectionChanged(m_selected);
}

// Refuses a row that is not in the library, a full list and a game whose key the list already
// holds. Both ways of adding from the library ask this before they change anything.
bool MultiRomList::refusesAdd(int libraryRow) const {
    if (m_library->isEmpty() || !m_library->isRomRow(libraryRow)) return true;
    if (m_entries->count() >= kMaxEntries) return true;
    return library::KeyInMultiRom(*m_entries, library::LibraryRowKey(*m_library, libraryRow));
}

bool MultiRomList::AddFromLibrary(int libraryRow, bool strip) {
    if (refusesAdd(libraryRow)) return false;
    const AddInProgress adding(m_adding);

    // Measure first: a file that cannot be read leaves the list without a half-made entry.
    const QString& file = m_library->cell(libraryRow, Column::File);
    if (library::LargerThanAnyCartridge(file)) {
        refuseTooLarge({file});
        return false;
    }
    std::optional<std::int64_t> size;
    // With stripping, the size is the bank count from StripFile times the bank size; without it,
    // the length of the file.
    if (strip) {
        const auto banks = library::StripFile(file);
        if (banks) size = std::int64_t{*banks} * library::kBankSize;
    } else {
        const std::int64_t length = library::FileLength(file);
        // A negative length means the file could not be read. A length of 0 is still a size, so an
        // empty file passes.
        if (length >= 0) size = length;
    }
    if (!size) {
        m_log->append(QStringLiteral("ERROR: Can't read ") + file +
                      QStringLiteral(". File not added to MultiROM."));
        return false;
    }

    const library::RowListEntry source = m_library->listEntry(libraryRow);
    // Filled field by field, so the library row's inMultiRom mark does not get into the list.
    library::RowListEntry entry;
    entry.bgPalette = source.bgPalette;
    entry.objPalette = source.objPalette;
    entry.winPalette = source.winPalette;
    entry.sizeBytes = QString::number(*size);
    entry.sramKbit = source.sramKbit;
    if (!m_entries->appendRow(m_library->cells(libraryRow), entry)) return false;

    // appendRow puts the game last, so the count is its row number.
    const int row = m_entries->count();
    const QString mbit = library::SizeToMbit(*size, m_separator);
    m_entries->setCell(row, Column::MBit, mbit);
    m_library->setCell(libraryRow, Column::MBit, mbit);
    // The library row takes over the measured size as well, so both tables show the same numbers
    // for the game.
    m_library->setSize(libraryRow, entry.sizeBytes, true);
    m_library->setInMultiRom(libraryRow, true);

    setSelectedRow(row);
    m_hooks->repaintLibrary();
    // Must come while `adding` is alive: that is what makes the refresh warn when the new game, or
    // one already listed, loses its save.
    RefreshSpaceDisplay();
    m_hooks->rebuildPatchPanel(m_selected);
    // Lets waiting events run after each game, so the display can follow when appendDragged adds
    // many in a row.
    m_pump->pumpEvents();
    return true;
}

bool MultiRomList::InsertFromLibrary(int libraryRow, int position) {
    if (refusesAdd(libraryRow)) return false;
    const AddInProgress adding(m_adding);
    // One past the last row is allowed and appends: with 3 games, positions run from 1 to 4, and 9
    // becomes 4.
    position = std::clamp(position, 1, m_entries->count() + 1);

    library::RowListEntry entry = m_library->listEntry(libraryRow);
    // The mark belongs to library rows; the copy for the list goes in without it.
    entry.inMultiRom.clear();
    if (!m_entries->insertRow(position, m_library->cells(libraryRow), entry)) return false;

    m_library->setInMultiRom(libraryRow, true);
    m_hooks->repaintLibrary();
    setSelectedRow(position);
    m_hooks->rebuildPatchPanel(m_selected);
    RefreshSpaceDisplay();
    return true;
}

void MultiRomList::RemoveSelectedEntry() {
    const int row = m_selected;
    // Called while the game and its patches are still in place; any later and the snapshot would
    // miss them.
    if (m_beforeRemoval && m_entries->isRomRow(row)) m_beforeRemoval();
    if (!m_library->isEmpty() && m_entries->isRomRow(row)) {
        // The library row is found by the file in the list's cell, so this has to come before
        // removeRow.
        const int libraryRow = m_library->findFile(m_entries->cell(row, Column::File));
        if (libraryRow > 0) m_library->setInMultiRom(libraryRow, false);
        m_hooks->repaintLibrary();
    }
    // Taking out the last game is a full clear, which also switches off the patches and empties
    // the patch panel.
    if (m_entries->count() < 2) {
        clearEntries();
        return;
    }
    if (!m_entries->isRomRow(row)) return;
    m_entries->removeRow(row);
    // The next game moves up into the freed row and is selected; at the end the one before it is.
    // Removing row 2 of 5 keeps 2, removing row 5 of 5 gives 4.
    setSelectedRow(std::min(row, m_entries->count()));
    RefreshSpaceDisplay();
}

void MultiRomList::ClearMultiRomList() {
    // An empty list is not announced, so clearing it again adds no undo step.
    if (m_beforeRemoval && !m_entries->isEmpty()) m_beforeRemoval();
    clearEntries();
}

// Clears without calling the removal listener. Its callers here do that where it is due, and
// Restore depends on it staying silent: otherwise an undo would record itself as a new step.
void MultiRomList::clearEntries() {
    m_entries->clear();
    for (int row = 1; row <= m_library->count(); ++row)
        if (!m_library->listEntry(row).inMultiRom.isEmpty()) m_library->setInMultiRom(row, false);
    m_hooks->repaintLibrary();
    setSelectedRow(0);
    m_hooks->clearPatchPanel();
    m_patches->clearEnabled();
    RefreshSpaceDisplay();
}

// Copies the cells and list entries by row, so the snapshot does not change with later edits.
ListSnapshot MultiRomList::Snapshot() const {
    ListSnapshot snapshot;
    for (int row = 1; row <= m_entries->count(); ++row)
        snapshot.rows.emplace_back(m_entries->cells(row), m_entries->listEntry(row));
    snapshot.selected = m_selected;
    snapshot.enabledPatches = m_patches->enabledLinks();
    return snapshot;
}

void MultiRomList::Restore(const ListSnapshot& snapshot) {
    clearEntries();
    m_entries->reserve(static_cast<int>(snapshot.rows.size()));
    for (const auto& [cells, entry] : snapshot.rows) m_entries->appendRow(cells, entry);
    // Has to follow clearEntries, which switches off the enabled patches.
    m_patches->enabledLinks() = snapshot.enabledPatches;
    // clearEntries took the marks off the library rows; this sets them again from the restored
    // games.
    MarkLibraryRows();
    m_hooks->repaintLibrary();
    // Comes after the rows are back, since setSelectedRow would turn the row into 0 while the list
    // is empty.
    setSelectedRow(snapshot.selected);
    m_hooks->rebuildPatchPanel(m_selected);
    RefreshSpaceDisplay();
}

void MultiRomList::MoveEntry(int from, int to) {
    if (!m_entries->isRomRow(from) || !m_entries->isRomRow(to) || from == to) return;
    m_entries->moveRow(from, to);
    // The selection goes along when the selected game is the one moved.
    if (m_selected == from) setSelectedRow(to);
    // The order decides the banks, and so which games keep a save.
    RefreshSpaceDisplay();
}

void MultiRomList::ToggleShareInList() {
    const int row = m_selected;
    if (!m_entries->isRomRow(row)) return;
    const QString share = ToggledShare(m_entries->cell(row, Column::Share));
    m_entries->setCell(row, Column::Share, share);
    const int libraryRow = m_library->findFile(m_entries->cell(row, Column::File));
    // The library gets the same value; otherwise SyncShareFromLibrary, which copies the other way,
    // would bring the old one back.
    if (libraryRow > 0) m_library->setCell(libraryRow, Column::Share, share);
    if (ShareWarningDue(share, m_settings->ShareWarning)) m_hooks->showShareWarning();
    RefreshSpaceDisplay();
}

void MultiRomList::ToggleShareInLibrary(int libraryRow) {
    if (!m_library->isRomRow(libraryRow)) return;
    const QString current = m_library->cell(libraryRow, Column::Share);
    // A game without SRAM has nothing to share: the double click adds it instead.
    if (!IsShareToggle(current)) AddFromLibrary(libraryRow, m_settings->StripOnAdd);
    // For a cell that is neither Yes nor No this just upper-cases the text, and a game added above
    // gets that text in its list row too.
    const QString share = ToggledShare(current);
    m_library->setCell(libraryRow, Column::Share, share);
    const int row = m_entries->findFile(m_library->cell(libraryRow, Column::File));
    if (row > 0) m_entries->setCell(row, Column::Share, share);
    RefreshSpaceDisplay();
    if (ShareWarningDue(share, m_settings->ShareWarning)) m_hooks->showShareWarning();
}

// The library's share cell wins over the list's. Games whose file is not in the library keep their
// own.
void MultiRomList::SyncShareFromLibrary() {
    if (m_entries->isEmpty()) return;
    for (int row = 1; row <= m_entries->count(); ++row) {
        const int libraryRow = m_library->findFile(m_entries->cell(row, Column::File));
        if (libraryRow > 0)
            m_entries->setCell(row, Column::Share, m_library->cell(libraryRow, Column::Share));
    }
    m_hooks->repaintList();
}

// One need per game in list order, so needs[0] belongs to row 1. The layout's losses are read back
// with the same shift.
std::vector<SramNeed> MultiRomList::sramNeeds() const {
    std::vector<SramNeed> needs;
    needs.reserve(static_cast<std::size_t>(m_entries->count()));
    for (int row = 1; row <= m_entries->count(); ++row)
        needs.push_back({m_entries->lists().SramKbit[row], m_entries->cell(row, Column::Share)});
    return needs;
}

std::int64_t MultiRomList::totalBytes() const {
    // The menu block takes space in every image, so the total starts with it and not at 0.
    std::int64_t total = kMenuBlockBytes;
    for (int row = 1; row <= m_entries->count(); ++row)
        total += LeadingNumber(m_entries->lists().SizeBytes[row]);
    return total;
}

// A detected cartridge wins over the size last kept in the app state. The image build takes its
// banks from here too, so the display and the build plan for the same cartridge.
int MultiRomList::sramBanks() const {
    return SramBanksOfCart(m_detected != CartSize::None ? static_cast<int>(m_detected)
                                                        : m_app->cartSizeMbit);
}

SaveLoss MultiRomList::saveLoss(int row) const {
    const auto index = static_cast<std::size_t>(row - 1);
    // Row 0 and rows the last layout does not cover yet have no loss, which keeps the index within
    // the vector.
    return row >= 1 && index < m_sramLayout.losses.size() ? m_sramLayout.losses[index]
                                                          : SaveLoss::None;
}

QString MultiRomList::saveLossText(int row) const {
    return lossSentence(row, QStringLiteral("This game"), QStringLiteral("this game"));
}

// Takes the game's name twice because one sentence begins with it and the other has it in the
// middle: "This game" against "this game". A quoted title serves for both. Without a loss the text
// is empty.
QString MultiRomList::lossSentence(int row, const QString& gameFirst,
                                   const QString& gameWithin) const {
    switch (saveLoss(row)) {
        case SaveLoss::NoArea:
            return QStringLiteral(
                       "%1 will lose its saves: it needs %2 kbit SRAM, more than a "
                       "MultiROM gives a game.")
                .arg(gameFirst, m_entries->lists().SramKbit[row]);
        case SaveLoss::NoRoom:
            return QStringLiteral(
                       "No room for the saves of %1 in the %2 SRAM banks of the cart: "
                       "share games or remove some to flash the list.")
                .arg(gameWithin)
                .arg(sramBanks());
        case SaveLoss::None:
            break;
    }
    return QString();
}

void MultiRomList::warnOfNewLosses() {
    for (int row = 1; row <= m_entries->count(); ++row) {
        // m_lostKeys still holds the losses of the previous refresh, so a game already known to
        // lose its save is not warned of again.
        if (saveLoss(row) == SaveLoss::None ||
            m_lostKeys.contains(library::MultiRomRowKey(*m_entries, row)))
            continue;
        const QString title = QuotedTitle(m_entries->cell(row, Column::Title));
        m_log->append(QStringLiteral("WARNING: ") + lossSentence(row, title, title));
    }
}

// Works out the layout, the warnings and the totals from the current tables. The reference
// returned is to a member that the next refresh overwrites.
const SpaceDisplay& MultiRomList::RefreshSpaceDisplay() {
    const std::vector<SramNeed> needs = sramNeeds();
    const int cartBanks = sramBanks();
    m_sramLayout = AllocateSram(needs, cartBanks);
    // Must run before m_lostKeys is rebuilt: it compares the new layout with the old keys, and
    // after the rebuild no loss would look new.
    if (m_adding > 0) warnOfNewLosses();
    m_lostKeys.clear();
    for (int row = 1; row <= m_entries->count(); ++row)
        if (saveLoss(row) != SaveLoss::None) m_lostKeys << library::MultiRomRowKey(*m_entries, row);

    SpaceInputs inputs;
    inputs.entryCount = m_entries->count();
    inputs.totalBytes = totalBytes();
    inputs.sramBanks = SramBanksUsed(needs);
    inputs.cartSramBanks = cartBanks;
    // Counts just the games that get no SRAM area; a lack of banks can be told from sramBanks
    // against cartSramBanks.
    inputs.lostSaves = m_sramLayout.count(SaveLoss::NoArea);
    inputs.detected = m_detected;
    inputs.lastCartSizeMbit = m_app->cartSizeMbit;
    inputs.decimalSeparator = m_separator;
    m_display = ComputeSpaceDisplay(inputs);
    // The computed size is kept and comes back as lastCartSizeMbit at the next refresh, where
    // sramBanks() also uses it if no cartridge is detected.
    m_app->cartSizeMbit = m_display.cartSizeMbit;
    m_hooks->spaceDisplayChanged(m_display);
    return m_display;
}

// Just stores the size; the layout and the display follow at the next RefreshSpaceDisplay.
void MultiRomList::setDetectedCartSize(int mbit) {
    m_detected = CartSizeFromMbit(mbit);
}

void MultiRomList::appendDragged(const std::vector<int>& selectedLibrary) {
    std::vector<int> rows = selectedLibrary;
    // Adds in library order whatever the order of selection: rows 7, 2, 5 are added as 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    for (const int row : rows) AddFromLibrary(row, m_settings->StripOnAdd);
}

void MultiRomList::DragDropOnList(DragSource source, int targetRow,
                                  const std::vector<int>& selectedLibrary, int currentLibraryRow) {
    if (source == DragSource::List) {
        // A drag within the list moves the selected game; a drop on itself or outside the rows
        // does nothing.
        if (targetRow > 0 && targetRow != m_selected) MoveEntry(m_selected, targetRow);
        return;
    }
    // Several games go to the end of the list wherever they are dropped, and an empty selection
    // adds nothing.
    if (selectedLibrary.size() != 1) {
        appendDragged(selectedLibrary);
        return;
    }
    // An empty list shows one blank row, which counts as its last row.
    const int lastRow = std::max(1, m_entries->count());
    // A single game goes below the row it is dropped on. In a list of 5, a drop on row 3 inserts
    // at 4, while a drop on row 5 or outside the rows appends.
    if (targetRow <= 0 || targetRow >= lastRow)
        AddFromLibrary(currentLibraryRow, m_settings->StripOnAdd);
    else
        InsertFromLibrary(currentLibraryRow, targetRow + 1);
}

void MultiRomList::DropOnSummaryStrip(const std::vector<int>& selectedLibrary) {
    appendDragged(selectedLibrary);
}

// The patch panel is rebuilt for the selected game even when the file is not in the list.
void MultiRomList::selectRowOfFile(const QString& path) {
    const int row = m_entries->findFile(path);
    if (row > 0) setSelectedRow(row);
    m_hooks->rebuildPatchPanel(m_selected);
}

void MultiRomList::ListDoubleClick(int row, Column column) {
    if (!m_entries->isRomRow(row)) return;
    // Both actions below work on the selected row, so the clicked one has to be selected first.
    setSelectedRow(row);
    if (column == Column::Share)
        ToggleShareInList();
    else
        RemoveSelectedEntry();
}

void MultiRomList::LibraryDoubleClick(int row, Column column, bool shiftOrCtrlHeld) {
    if (shiftOrCtrlHeld || !m_library->isRomRow(row)) return;
    if (column == Column::Share) {
        ToggleShareInLibrary(row);
        return;
    }
    // An add is refused for a game already in the list, among other reasons; the double click then
    // selects that entry.
    if (!AddFromLibrary(row, m_settings->StripOnAdd))
        selectRowOfFile(m_library->cell(row, Column::File));
}

void MultiRomList::setPaletteDatabase(const palette::PaletteDatabase* database) {
    // Null stands for the list's own m_noPalettes, so later calls can dereference m_palettes
    // without a check.
    m_palettes = database ? database : &m_noPalettes;
}

library::DirectAddTarget MultiRomList::directAddTarget() {
    return library::DirectAddTarget{*m_entries, *m_library, &m_directAddHooks, m_separator};
}

// Logs a line per file but calls the hook once with the whole list of paths. The result tells
// whether there were any.
bool MultiRomList::refuseTooLarge(const QStringList& paths) {
    for (const QString& path : paths)
        m_log->append(QStringLiteral("ERROR: ") + path +
                      QStringLiteral(" is larger than the largest cartridge (8 MB). File not "
                                     "added to MultiROM."));
    if (!paths.isEmpty()) m_hooks->filesTooLarge(paths);
    return !paths.isEmpty();
}

bool MultiRomList::AddFile(const QString& path, bool strip) {
    const AddInProgress adding(m_adding);
    QStringList tooLarge;
    library::DirectAddTarget target = directAddTarget();
    // Points at a local list that is filled during the call and reported after it, so the target
    // must not outlive this function.
    target.tooLarge = &tooLarge;
    const bool added = library::AddFileToMultiRom(path, strip, target);
    refuseTooLarge(tooLarge);
    return added;
}

void MultiRomList::DropFiles(const QStringList& paths) {
    const AddInProgress adding(m_adding);
    QStringList tooLarge;
    library::DirectAddTarget target = directAddTarget();
    target.tooLarge = &tooLarge;
    const int last = library::DropOnMultiRom(paths, target, *m_pump, *m_palettes, *m_log);
    // The selection moves to the row the drop returns; setSelectedRow makes it 0 if that is no
    // game.
    setSelectedRow(last);
    m_hooks->repaintList();
    refuseTooLarge(tooLarge);
}

void MultiRomList::MarkLibraryRows() {
    if (library::MarkLibraryRowsInMultiRom(*m_library, *m_entries)) m_hooks->repaintLibrary();
}

void MultiRomList::SyncListWithLibrary() {
    MarkLibraryRows();
    SyncShareFromLibrary();
}

void MultiRomList::ApplyPaletteDatabase() {
    library::ApplyPaletteDatabase(*m_entries, *m_palettes);
    m_hooks->repaintList();
}

// These hooks pass the calls of a direct add on to the list's own hooks, looked up at the time of
// the call.
void MultiRomList::DirectAddHooks::repaintLibrary() {
    m_list->m_hooks->repaintLibrary();
}

void MultiRomList::DirectAddHooks::rebuildPatchList() {
    m_list->m_hooks->rebuildPatchPanel(m_list->m_selected);
}

void MultiRomList::DirectAddHooks::refreshAccounting() {
    // The same refresh as for library adds, so files added directly also warn of lost saves while
    // AddInProgress is alive.
    m_list->RefreshSpaceDisplay();
}

}  // namespace talvik::multirom
