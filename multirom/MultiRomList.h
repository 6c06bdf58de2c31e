#pragma once

#include "library/DirectAdd.h"
#include "library/RomTable.h"
#include "multirom/ListSnapshot.h"
#include "multirom/SpaceAccounting.h"
#include "multirom/SramAllocation.h"
#include "multirom/palette/PaletteDatabase.h"

#include <QChar>
#include <QStringList>
#include <functional>
#include <vector>

namespace talvik {
class EventPump;
class Log;
struct AppState;
struct Settings;
namespace patching {
class PatchStore;
}
}  // namespace talvik

namespace talvik::multirom {

// What the window does when the list changes; every hook does nothing unless overridden.
class ListHooks {
public:
    virtual ~ListHooks() = default;
    virtual void repaintLibrary() {}
    virtual void repaintList() {}
    virtual void selectionChanged(int /*row*/) {}
    virtual void rebuildPatchPanel(int /*row*/) {}
    virtual void clearPatchPanel() {}
    virtual void spaceDisplayChanged(const SpaceDisplay& /*display*/) {}
    virtual void showShareWarning() {}
    // Files an add or a drop refused, as they are larger than any cartridge.
    virtual void filesTooLarge(const QStringList& /*paths*/) {}
};

// Where a drop on the list came from.
enum class DragSource { Library, List };

// The MultiROM list: a RomTable of entries in image order, the operations that change it and
// the space accounting. It keeps the library's "in MultiROM" markers and "Share" cells in step.
class MultiRomList final {
public:
    static constexpr int kMaxEntries = 4096;

    MultiRomList(library::RomTable& entries, library::RomTable& libraryRows, Settings& settings,
                 AppState& app, patching::PatchStore& patches, EventPump& pump, Log& log);

    void setHooks(ListHooks* hooks) { m_hooks = hooks ? hooks : &m_noHooks; }
    // Told before games are taken out: a removed entry or a cleared list (a load clears it too).
    void setRemovalListener(std::function<void()> listener) {
        m_beforeRemoval = std::move(listener);
    }
    void setDecimalSeparator(QChar separator) { m_separator = separator; }
    // The database that files added directly take their titles and palettes from.
    void setPaletteDatabase(const palette::PaletteDatabase* database);

    library::RomTable& entries() { return *m_entries; }
    const library::RomTable& entries() const { return *m_entries; }
    patching::PatchStore& patches() { return *m_patches; }
    const patching::PatchStore& patches() const { return *m_patches; }
    Log& log() { return *m_log; }
    int count() const { return m_entries->count(); }

    // The selected entry is the grid's current row (1..count(), or 0 for none).
    int selectedRow() const { return m_selected; }
    void setSelectedRow(int row);

    bool AddFromLibrary(int libraryRow, bool strip);
    bool InsertFromLibrary(int libraryRow, int position);
    void RemoveSelectedEntry();
    void ClearMultiRomList();
    // The list as it stands, and back to one that stood so: the rows, the selected game, the
    // switched-on patches and the library's markers.
    ListSnapshot Snapshot() const;
    void Restore(const ListSnapshot& snapshot);
    void MoveEntry(int from, int to);
    void ToggleShareInList();
    void ToggleShareInLibrary(int libraryRow);
    void SyncShareFromLibrary();
    const SpaceDisplay& RefreshSpaceDisplay();

    // The link's entry point: the flash size of the cartridge it sees (0 for none, 4, 16, 64).
    void setDetectedCartSize(int mbit);

    bool RomFits() const { return m_display.romFits; }
    const SpaceDisplay& spaceDisplay() const { return m_display; }
    // The SRAM banks the list is budgeted for: those of the detected cartridge, or while none is
    // there of the last one ("LastEEPROM_type").
    int sramBanks() const;
    // The layout of the last refresh, and whether entry `row` (1..count()) keeps no save in it.
    const SramLayout& sramLayout() const { return m_sramLayout; }
    SaveLoss saveLoss(int row) const;
    // What the row's mark says of it; empty for a game that keeps its save.
    QString saveLossText(int row) const;

    // Drops and double clicks, with the rows and columns the grids report.
    // `targetRow`: the list row under the drop point, 0 for the header, -1 below the last row.
    void DragDropOnList(DragSource source, int targetRow, const std::vector<int>& selectedLibrary,
                        int currentLibraryRow);
    // A drop on the compact summary strip appends what was dragged from the library.
    void DropOnSummaryStrip(const std::vector<int>& selectedLibrary);
    void ListDoubleClick(int row, library::Column column);
    // Ignored while Shift or Ctrl was held at the last mouse movement.
    void LibraryDoubleClick(int row, library::Column column, bool shiftOrCtrlHeld);

    // Files from outside the library: one file by the direct path, or whatever the user dropped
    // (files and the files of folders, always stripped, then the palette database applied).
    bool AddFile(const QString& path, bool strip);
    void DropFiles(const QStringList& paths);
    // Marks the library rows of listed files; clears none.
    void MarkLibraryRows();
    // After the library scan at start-up: markers and "Share" states of a list loaded before the
    // library was known.
    void SyncListWithLibrary();
    void ApplyPaletteDatabase();

    // What the SRAM allocator needs of every entry, in list order.
    std::vector<SramNeed> sramNeeds() const;
    std::int64_t totalBytes() const;

private:
    bool refusesAdd(int libraryRow) const;
    void clearEntries();
    // Names, with a warning line, every game that has lost its save since the last refresh.
    void warnOfNewLosses();
    // Why the game of `row` keeps no save, naming it as given at the start or within a sentence.
    QString lossSentence(int row, const QString& gameFirst, const QString& gameWithin) const;
    void appendDragged(const std::vector<int>& selectedLibrary);
    void selectRowOfFile(const QString& path);
    library::DirectAddTarget directAddTarget();
    // Logs every file too large for any cartridge and tells the window; true when there was one.
    bool refuseTooLarge(const QStringList& paths);

    // The direct path's follow-ups, forwarded to the window's hooks.
    class DirectAddHooks final : public library::MultiRomAddHooks {
    public:
        explicit DirectAddHooks(MultiRomList& list) : m_list(&list) {}
        void repaintLibrary() override;
        void rebuildPatchList() override;
        void refreshAccounting() override;

    private:
        MultiRomList* m_list;
    };

    library::RomTable* m_entries;
    library::RomTable* m_library;
    Settings* m_settings;
    AppState* m_app;
    patching::PatchStore* m_patches;
    EventPump* m_pump;
    Log* m_log;
    ListHooks m_noHooks;
    ListHooks* m_hooks = &m_noHooks;
    std::function<void()> m_beforeRemoval;
    DirectAddHooks m_directAddHooks{*this};
    palette::PaletteDatabase m_noPalettes;
    const palette::PaletteDatabase* m_palettes = &m_noPalettes;
    QChar m_separator = QLatin1Char('.');
    int m_selected = 0;
    CartSize m_detected = CartSize::None;
    SpaceDisplay m_display = InitialSpaceDisplay();
    SramLayout m_sramLayout;
    // The keys of the games without a save at the last refresh; an add warns of the others.
    QStringList m_lostKeys;
    int m_adding = 0;
};

}  // namespace talvik::multirom
