/*
 * Loads the program's state from a settings store and writes it back, under a main key and two
 * subkeys for search folders and column widths. Loading also writes: a default that KeyReader had
 * to use is stored at once. The option record passes through one list of fields, visitSettings,
 * with a visitor that either reads or writes. The other values are named separately in
 * loadSettings and saveSettings, so a name changed in one must be changed in the other. Nothing
 * here flushes the store; that is left to the caller.
 */
#include "app/SettingsFile.h"

#include "app/DefaultFolders.h"
#include "app/SettingsStore.h"

namespace talvik {

QString mainKey() {
    return QStringLiteral("TALVIK");
}
QString searchDirsKey() {
    return QStringLiteral("TALVIK\\SearchDirs");
}
QString columnWidthsKey() {
    return QStringLiteral("TALVIK\\ColumnWidths");
}
QString gbxToolKey() {
    return QStringLiteral("Eurasia\\GBX-Tool");
}

QStringList storedSearchDirs(const SettingsStore& store) {
    QStringList dirs;
    const int count =
        store.integerValue(searchDirsKey(), QStringLiteral("NrSearchDirs")).value_or(0);
    // Names count from 1: a count of 2 reads SearchDir1 and SearchDir2. A missing entry becomes an
    // empty text, so the list keeps its stored length, and a count of 0 or less gives an empty
    // list.
    for (int i = 1; i <= count; ++i)
        dirs << store.stringValue(searchDirsKey(), QStringLiteral("SearchDir%1").arg(i))
                    .value_or(QString());
    return dirs;
}

namespace {

// Indexed by column for both loading and saving, so swapping two names here would hand stored
// values to the wrong columns.
const char* const kRowOrderNames[kLibraryColumns] = {
    "RowOrder_title", "RowOrder_fname", "RowOrder_CRC",  "RowOrder_CC",   "RowOrder_CGB",
    "RowOrder_SGB",   "RowOrder_MBit",  "RowOrder_SRAM", "RowOrder_Share"};

// The read rule: an absent value is written with its default at once.
class KeyReader {
public:
    // Only a reference is kept, so the store must outlive the reader.
    KeyReader(SettingsStore& store, QString key) : m_store(store), m_key(std::move(key)) {
        m_store.createKey(m_key);
    }

    QString readString(const char* name, const QString& fallback) {
        const QString n = QLatin1String(name);
        // What counts as absent is up to the store: the registry one reports a number under this
        // name as no text, and the default then replaces it.
        if (auto v = m_store.stringValue(m_key, n)) return *v;
        m_store.setString(m_key, n, fallback);
        return fallback;
    }
    std::int32_t readInteger(const char* name, std::int32_t fallback) {
        const QString n = QLatin1String(name);
        if (auto v = m_store.integerValue(m_key, n)) return *v;
        m_store.setInteger(m_key, n, fallback);
        return fallback;
    }
    bool readBool(const char* name, bool fallback) {
        // Any stored number other than 0 reads as true; a default is stored as 1 or 0.
        return readInteger(name, fallback ? 1 : 0) != 0;
    }

private:
    SettingsStore& m_store;
    QString m_key;
};

class KeyWriter {
public:
    // Creates the key even if nothing is written afterwards, as KeyReader does.
    KeyWriter(SettingsStore& store, QString key) : m_store(store), m_key(std::move(key)) {
        m_store.createKey(m_key);
    }
    void string(const char* name, const QString& v) {
        m_store.setString(m_key, QLatin1String(name), v);
    }
    void integer(const char* name, std::int32_t v) {
        m_store.setInteger(m_key, QLatin1String(name), v);
    }
    void boolean(const char* name, bool v) { integer(name, v ? 1 : 0); }

private:
    SettingsStore& m_store;
    QString m_key;
};

// The record's fields in stored order; one list serves loading and saving so they cannot drift.
template <typename Visitor>
void visitSettings(Settings& s, Visitor&& v) {
    // A field added to this list is both loaded and saved. The text is the name in the store, so
    // changing it leaves the old value unread and brings back the default.
    v.boolean("AdvancedMenu", s.AdvancedMenu);
    v.byte("ScanMethod", s.ScanMethod);
    v.string("UserPort", s.UserPort);
    v.word("ScanInterval", s.ScanInterval);
    v.boolean("HighLight", s.HighLight);
    v.integer("OptionsTop", s.OptionsTop);
    v.integer("OptionsLeft", s.OptionsLeft);
    v.string("MenuForeColor", s.MenuForeColor);
    v.string("MenuBackColor", s.MenuBackColor);
    v.boolean("Autostrip", s.Autostrip);
    v.boolean("StripOnAdd", s.StripOnAdd);
    v.boolean("ShareWarning", s.ShareWarning);
    v.boolean("HorzBars", s.HorzBars);
    v.boolean("registerTMR", s.registerTMR);
    v.boolean("backup", s.backup);
    v.string("emulator", s.emulator);
    v.boolean("EmuQuotes", s.EmuQuotes);
    v.string("EmuDefPath", s.EmuDefPath);
    v.boolean("EmuDosName", s.EmuDosName);
    v.string("TempDir", s.TempDir);
    v.boolean("NT_support", s.NT_support);
    v.boolean("AskBeforeFlash", s.AskBeforeFlash);
    v.boolean("KeepSaves", s.KeepSaves);
    v.boolean("WriteOnlyChanged", s.WriteOnlyChanged);
}

// Each field serves as its own fallback: it holds the default on entry and the stored value on
// return. The record must therefore be filled with defaults before it is visited.
struct LoadVisitor {
    KeyReader& r;
    void boolean(const char* n, bool& f) { f = r.readBool(n, f); }
    void byte(const char* n, std::uint8_t& f) {
        // Only the low 8 bits are kept, so a stored 300 loads as 44; `word` keeps 16 bits in the
        // same way.
        f = static_cast<std::uint8_t>(r.readInteger(n, f));
    }
    void word(const char* n, std::uint16_t& f) {
        f = static_cast<std::uint16_t>(r.readInteger(n, f));
    }
    void integer(const char* n, std::int32_t& f) { f = r.readInteger(n, f); }
    void string(const char* n, QString& f) { f = r.readString(n, f); }
};

struct SaveVisitor {
    KeyWriter& w;
    // The references are not const only because visitSettings is shared with loading; saving
    // changes no field.
    void boolean(const char* n, bool& f) { w.boolean(n, f); }
    void byte(const char* n, std::uint8_t& f) { w.integer(n, f); }
    void word(const char* n, std::uint16_t& f) { w.integer(n, f); }
    void integer(const char* n, std::int32_t& f) { w.integer(n, f); }
    void string(const char* n, QString& f) { w.string(n, f); }
};

// Columns count from 0: "SortGrid1_" and column 3 give "SortGrid1_3".
QString widthName(const char* grid, int column) {
    return QLatin1String(grid) + QString::number(column);
}

template <std::size_t N>
void loadWidths(const SettingsStore& store, const char* grid,
                std::array<std::optional<int>, N>& out) {
    // A width that is not stored leaves its element untouched, and no default is written, so the
    // caller can tell a stored width from none.
    for (std::size_t i = 0; i < N; ++i)
        if (auto v = store.integerValue(columnWidthsKey(), widthName(grid, int(i)))) out[i] = *v;
}

template <std::size_t N>
void saveWidths(SettingsStore& store, const char* grid, const std::array<int, N>& widths) {
    for (std::size_t i = 0; i < N; ++i)
        store.setInteger(columnWidthsKey(), widthName(grid, int(i)), widths[i]);
}

}  // namespace

StoredState loadSettings(SettingsStore& store, const SettingsStore* gbxTool, std::uint8_t osKind,
                         ScreenGeometry screen) {
    StoredState state;
    QString searchDirDefault;
    // This folder is merely the fallback for DefaultSearchDir below. Without a second store, or
    // without the value in it, the fallback is an empty text.
    if (gbxTool) {
        if (auto path = gbxTool->stringValue(gbxToolKey(), QStringLiteral("FilePath")))
            searchDirDefault = *path;
    }

    KeyReader main(store, mainKey());
    auto& w = state.window;
    // Size is read before position, because the default position centres whatever size was found.
    // With nothing stored, a screen of 1024 by 768 gives height 550 and width 800, then top 384 -
    // 275 = 109 and left 512 - 400 = 112.
    w.height = main.readInteger("height", screen.height < 600 ? 430 : 550);
    w.width = main.readInteger("width", screen.width < 800 ? 640 : 800);
    w.top = main.readInteger("top", screen.height > 600 ? screen.height / 2 - w.height / 2 : 0);
    w.left = main.readInteger("left", screen.width / 2 - w.width / 2);
    w.maximized = main.readBool("maximized", false);

    state.cartSizeMbit = static_cast<std::uint8_t>(main.readInteger("LastEEPROM_type", 64));
    // Has to come before the visit: these values are the fallbacks that the visitor uses and
    // stores.
    state.settings = defaultSettings(osKind, screen.width, screen.height);
    LoadVisitor loader{main};
    visitSettings(state.settings, loader);
    // The store holds signed 32-bit numbers, so this default is kept as -2147483647.
    state.patchId = main.readInteger("PatchID", static_cast<std::int32_t>(0x80000001u));
    state.splitHeight = main.readInteger("SplitHeight", 320);

    // The order is taken over only when every column has a stored value, since part of an order
    // cannot be applied. Otherwise rowOrder is left alone and no defaults are written. The check
    // also makes it valid to dereference the values below.
    bool allOrder = true;
    for (const char* name : kRowOrderNames)
        allOrder = allOrder && store.integerValue(mainKey(), QLatin1String(name)).has_value();
    if (allOrder) {
        std::array<std::uint8_t, kLibraryColumns> order{};
        for (int i = 0; i < kLibraryColumns; ++i)
            order[i] = static_cast<std::uint8_t>(
                *store.integerValue(mainKey(), QLatin1String(kRowOrderNames[i])));
        state.rowOrder = order;
    }

    const QString desktop = defaultDialogFolder();
    state.defaultSearchDir = main.readString("DefaultSearchDir", searchDirDefault);
    state.portAddr = static_cast<std::uint16_t>(main.readInteger("portaddr", 0));
    state.sramDir = main.readString("SRAM_Dir", desktop);
    state.romListDir = main.readString("ROMList_Dir", desktop);
    state.logDir = main.readString("Log_dir", desktop);
    state.multiRomDir = main.readString("MultiROM_dir", desktop);
    state.ipsDir = main.readString("IPS_dir", desktop);

    KeyReader dirs(store, searchDirsKey());
    // Called for its side effect of storing a count of 0 when there is none; storedSearchDirs
    // reads the count again for itself.
    dirs.readInteger("NrSearchDirs", 0);
    state.searchDirs = storedSearchDirs(store);

    // loadWidths works on the store directly, without a KeyReader, so the key is created here.
    store.createKey(columnWidthsKey());
    loadWidths(store, "SortGrid1_", state.libraryWidths);
    loadWidths(store, "StringGrid1_", state.multiRomWidths);
    loadWidths(store, "StringGrid2_", state.sramWidths);
    return state;
}

void saveSettings(SettingsStore& store, const StateToSave& state) {
    KeyWriter main(store, mainKey());
    main.integer("SplitHeight", state.splitHeight);
    main.string("DefaultSearchDir", state.defaultSearchDir);
    // A maximized window writes only the flag. The position and size stored earlier stay, so the
    // next start still knows the window's normal place.
    if (state.window.maximized) {
        main.boolean("maximized", true);
    } else {
        main.boolean("maximized", false);
        main.integer("top", state.window.top);
        main.integer("left", state.window.left);
        main.integer("height", state.window.height);
        main.integer("width", state.window.width);
    }
    main.integer("LastEEPROM_type", state.cartSizeMbit);
    // visitSettings takes a record it may change, so the const state is copied first.
    Settings settings = state.settings;
    SaveVisitor saver{main};
    visitSettings(settings, saver);
    main.integer("PatchID", state.patchId);
    // Writes a value for each column, which is what loading requires before it accepts the order.
    for (int i = 0; i < kLibraryColumns; ++i) main.integer(kRowOrderNames[i], state.rowOrder[i]);
    main.string("SRAM_Dir", state.sramDir);
    main.string("ROMList_Dir", state.romListDir);
    main.string("Log_dir", state.logDir);
    main.string("MultiROM_dir", state.multiRomDir);
    main.string("IPS_dir", state.ipsDir);
    main.integer("portaddr", state.portAddr);

    KeyWriter dirs(store, searchDirsKey());
    dirs.integer("NrSearchDirs", static_cast<std::int32_t>(state.searchDirs.size()));
    // Index 0 is written as SearchDir1, matching storedSearchDirs. Entries numbered above the
    // count just written are not read back.
    for (int i = 0; i < state.searchDirs.size(); ++i)
        store.setString(searchDirsKey(), QStringLiteral("SearchDir%1").arg(i + 1),
                        state.searchDirs[i]);

    store.createKey(columnWidthsKey());
    // The prefixes must stay the same as in loadSettings, as they are all that tells the three
    // grids apart under the shared key.
    saveWidths(store, "SortGrid1_", state.libraryWidths);
    saveWidths(store, "StringGrid1_", state.multiRomWidths);
    saveWidths(store, "StringGrid2_", state.sramWidths);
}

}  // namespace talvik
