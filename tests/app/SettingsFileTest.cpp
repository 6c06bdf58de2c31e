/*
 * Checks how settings travel between the store and the program's state. loadSettings reads a store
 * and also writes the defaults for missing values back into it, so even a load changes the store;
 * saveSettings writes a StateToSave. The tests start from an empty in-memory store, plant single
 * values where needed, load, and compare both the returned state and the store. For save tests, a
 * first load supplies a complete state, which is altered, saved and loaded again.
 */
#include "app/IniSettingsStore.h"
#include "app/SettingsFile.h"

#include <gtest/gtest.h>

using namespace talvik;

namespace {

const QString kMain = QStringLiteral("TALVIK");
const QString kDirs = QStringLiteral("TALVIK\\SearchDirs");
const QString kWidths = QStringLiteral("TALVIK\\ColumnWidths");
// The position in this list is the index in rowOrder, so its order matters as much as its names.
const char* const kRowOrder[] = {"RowOrder_title", "RowOrder_fname", "RowOrder_CRC",
                                 "RowOrder_CC",    "RowOrder_CGB",   "RowOrder_SGB",
                                 "RowOrder_MBit",  "RowOrder_SRAM",  "RowOrder_Share"};

// Passes no GBX-Tool store, so the default search folder stays empty unless the store under test
// has one.
StoredState loadFresh(IniSettingsStore& store, ScreenGeometry screen = {1024, 768},
                      std::uint8_t osKind = 2) {
    return loadSettings(store, nullptr, osKind, screen);
}

// Copies only part of the state. Row order, column widths, the port address and folders such as
// sramDir keep StateToSave's own defaults, so a test that needs them has to set them itself.
StateToSave saveStateFrom(const StoredState& s) {
    StateToSave out;
    out.splitHeight = s.splitHeight;
    out.defaultSearchDir = s.defaultSearchDir;
    out.window = s.window;
    out.cartSizeMbit = s.cartSizeMbit;
    out.settings = s.settings;
    out.patchId = s.patchId;
    out.searchDirs = s.searchDirs;
    return out;
}

}  // namespace

TEST(SettingsFirstStart, EveryValueButRowOrderIsWrittenWithItsDefault) {
    auto store = IniSettingsStore::fromText({});
    const StoredState s = loadFresh(store);

    // The lists are compared in order, so this also fixes the sequence in which the store lists
    // the values. A new setting has to be entered here at its place.
    const QStringList expected = {"height",         "width",         "top",
                                  "left",           "maximized",     "LastEEPROM_type",
                                  "AdvancedMenu",   "ScanMethod",    "UserPort",
                                  "ScanInterval",   "HighLight",     "OptionsTop",
                                  "OptionsLeft",    "MenuForeColor", "MenuBackColor",
                                  "Autostrip",      "StripOnAdd",    "ShareWarning",
                                  "HorzBars",       "registerTMR",   "backup",
                                  "emulator",       "EmuQuotes",     "EmuDefPath",
                                  "EmuDosName",     "TempDir",       "NT_support",
                                  "AskBeforeFlash", "KeepSaves",     "WriteOnlyChanged",
                                  "PatchID",        "SplitHeight",   "DefaultSearchDir",
                                  "portaddr",       "SRAM_Dir",      "ROMList_Dir",
                                  "Log_dir",        "MultiROM_dir",  "IPS_dir"};
    EXPECT_EQ(store.valueNames(kMain), expected);
    EXPECT_EQ(store.valueNames(kDirs), QStringList{QStringLiteral("NrSearchDirs")});
    EXPECT_EQ(store.integerValue(kDirs, QStringLiteral("NrSearchDirs")), 0);
    // The key must exist although it holds no values; an empty name list alone would not prove
    // that.
    EXPECT_TRUE(store.keyExists(kWidths));
    EXPECT_TRUE(store.valueNames(kWidths).isEmpty());

    // This is one above the lowest 32-bit integer.
    EXPECT_EQ(store.integerValue(kMain, QStringLiteral("PatchID")), -2147483647);
    EXPECT_EQ(store.integerValue(kMain, QStringLiteral("LastEEPROM_type")), 64);
    EXPECT_EQ(store.integerValue(kMain, QStringLiteral("ScanInterval")), 1500);
    EXPECT_EQ(store.integerValue(kMain, QStringLiteral("AdvancedMenu")), 1);
    EXPECT_EQ(store.integerValue(kMain, QStringLiteral("EmuDosName")), 0);
    EXPECT_EQ(store.integerValue(kMain, QStringLiteral("AskBeforeFlash")), 1);
    EXPECT_EQ(store.integerValue(kMain, QStringLiteral("KeepSaves")), 1);
    EXPECT_EQ(store.integerValue(kMain, QStringLiteral("WriteOnlyChanged")), 1);
    EXPECT_EQ(store.stringValue(kMain, QStringLiteral("UserPort")), QStringLiteral("$3bc"));
#ifdef Q_OS_WIN
    EXPECT_EQ(store.stringValue(kMain, QStringLiteral("TempDir")), QStringLiteral("c:\\"));
#else
    EXPECT_EQ(store.stringValue(kMain, QStringLiteral("TempDir")), QDir::tempPath());
#endif
    EXPECT_EQ(store.stringValue(kMain, QStringLiteral("MenuBackColor")), QStringLiteral("#313131"));
    EXPECT_EQ(store.stringValue(kMain, QStringLiteral("DefaultSearchDir")), QString());
    // Row order is the exception among the settings: it gets no default, and its absence is
    // reported as an empty optional.
    EXPECT_FALSE(s.rowOrder.has_value());
    EXPECT_TRUE(s.searchDirs.isEmpty());
}

TEST(SettingsFirstStart, ScreenSizeDecidesPlacementDefaults) {
    // WindowPlacement is height, width, top, left, maximized. At 1024 by 768 the window is
    // centred: 384 - 275 = 109 and 512 - 400 = 112. On the two smaller screens it sits at 0, 0,
    // although centring would give a top of 25. The options window is at half the screen height
    // less 138 and half the width less 176 in all three cases, for example 300 - 138 = 162 and 400
    // - 176 = 224.
    const struct {
        ScreenGeometry screen;
        WindowPlacement window;
        int optionsTop, optionsLeft;
    } cases[] = {
        {{800, 600}, {550, 800, 0, 0, false}, 162, 224},
        {{640, 480}, {430, 640, 0, 0, false}, 102, 144},
        {{1024, 768}, {550, 800, 109, 112, false}, 246, 336},
    };
    for (const auto& c : cases) {
        // Each size needs an empty store, because the first load writes its defaults and the next
        // one would take them for stored values.
        auto store = IniSettingsStore::fromText({});
        const StoredState s = loadFresh(store, c.screen);
        EXPECT_EQ(s.window.height, c.window.height) << c.screen.width;
        EXPECT_EQ(s.window.width, c.window.width) << c.screen.width;
        EXPECT_EQ(s.window.top, c.window.top) << c.screen.width;
        EXPECT_EQ(s.window.left, c.window.left) << c.screen.width;
        EXPECT_EQ(s.settings.OptionsTop, c.optionsTop);
        EXPECT_EQ(s.settings.OptionsLeft, c.optionsLeft);
    }
}

TEST(SettingsFirstStart, TopAndLeftDefaultsFollowTheStoredSize) {
    auto store = IniSettingsStore::fromText({});
    // Only the size is planted. The missing top and left must be centred from it, not from the
    // default size of 550 by 800, which would give 237 and 240.
    store.setInteger(kMain, QStringLiteral("height"), 700);
    store.setInteger(kMain, QStringLiteral("width"), 900);
    const StoredState s = loadFresh(store, {1280, 1024});
    EXPECT_EQ(s.window.top, 512 - 350);
    EXPECT_EQ(s.window.left, 640 - 450);
}

TEST(SettingsFirstStart, NtFamilyDefaultsToNoXChanger) {
    // The two loads differ only in the OS kind: 1 gives ScanMethod 5 and 2 gives 1. With a shared
    // store the second load would just read back what the first had written.
    auto nt = IniSettingsStore::fromText({});
    EXPECT_EQ(loadFresh(nt, {1024, 768}, 1).settings.ScanMethod, 5);
    auto other = IniSettingsStore::fromText({});
    EXPECT_EQ(loadFresh(other, {1024, 768}, 2).settings.ScanMethod, 1);
}

TEST(SettingsFirstStart, GbxToolFolderBecomesTheDefaultSearchDirWithoutBeingWritten) {
    auto gbx = IniSettingsStore::fromText({});
    gbx.setString(QStringLiteral("Eurasia\\GBX-Tool"), QStringLiteral("FilePath"),
                  QStringLiteral("d:\\gbx\\roms"));
    // Taken before the load to show that the other program's settings are read but not changed.
    // The folder found there is written to the program's own store instead.
    const QByteArray before = gbx.toText();
    auto store = IniSettingsStore::fromText({});
    const StoredState s = loadSettings(store, &gbx, 2, {1024, 768});
    EXPECT_EQ(s.defaultSearchDir, QStringLiteral("d:\\gbx\\roms"));
    EXPECT_EQ(store.stringValue(kMain, QStringLiteral("DefaultSearchDir")),
              QStringLiteral("d:\\gbx\\roms"));
    EXPECT_EQ(gbx.toText(), before);
}

TEST(SettingsLoad, RowOrderIsTakenOnlyWhenAllNineExist) {
    auto store = IniSettingsStore::fromText({});
    // Plants eight of the nine values, counting down from 8 to 1. A partial order must be dropped
    // as a whole, and the missing value must not be filled in with a default.
    for (int i = 0; i < 8; ++i) store.setInteger(kMain, QLatin1String(kRowOrder[i]), 8 - i);
    EXPECT_FALSE(loadFresh(store).rowOrder.has_value());
    EXPECT_FALSE(store.valueExists(kMain, QLatin1String(kRowOrder[8])));

    store.setInteger(kMain, QLatin1String(kRowOrder[8]), 0);
    const auto order = loadFresh(store).rowOrder;
    ASSERT_TRUE(order.has_value());
    // Because the planted values count down, this shows that each one lands at its key's index and
    // is not sorted by value.
    EXPECT_EQ((*order)[0], 8);
    EXPECT_EQ((*order)[8], 0);
}

TEST(SettingsLoad, MissingSearchDirValueGivesAnEmptyEntry) {
    auto store = IniSettingsStore::fromText({});
    // The stored count decides how many entries are read, numbered from 1. The gap at 2 stays as
    // an empty entry so that the third folder keeps its position, and loading doesn't write the
    // missing value.
    store.setInteger(kDirs, QStringLiteral("NrSearchDirs"), 3);
    store.setString(kDirs, QStringLiteral("SearchDir1"), QStringLiteral("/roms/a"));
    store.setString(kDirs, QStringLiteral("SearchDir3"), QStringLiteral("/roms/c"));
    const StoredState s = loadFresh(store);
    EXPECT_EQ(s.searchDirs,
              (QStringList{QStringLiteral("/roms/a"), QString(), QStringLiteral("/roms/c")}));
    EXPECT_FALSE(store.valueExists(kDirs, QStringLiteral("SearchDir2")));
}

TEST(SettingsLoad, CartSizeCountsOnlyTheLowByteAndBooleansAnyNonZero) {
    auto store = IniSettingsStore::fromText({});
    // 260 is 256 + 4, so the low byte leaves 4.
    store.setInteger(kMain, QStringLiteral("LastEEPROM_type"), 260);
    // Any value other than 0 counts as true, not just 1.
    store.setInteger(kMain, QStringLiteral("HighLight"), 7);
    store.setInteger(kMain, QStringLiteral("Autostrip"), 0);
    const StoredState s = loadFresh(store);
    EXPECT_EQ(s.cartSizeMbit, 4);
    EXPECT_TRUE(s.settings.HighLight);
    EXPECT_FALSE(s.settings.Autostrip);
}

TEST(SettingsLoad, StoredColumnWidthsAreTakenAndMissingOnesLeftOpen) {
    auto store = IniSettingsStore::fromText({});
    // The three grids have separate key prefixes: SortGrid1 fills libraryWidths, StringGrid1
    // multiRomWidths and StringGrid2 sramWidths. The number after the underscore is the column,
    // counted from 0.
    store.setInteger(kWidths, QStringLiteral("SortGrid1_0"), 120);
    store.setInteger(kWidths, QStringLiteral("StringGrid1_8"), 33);
    store.setInteger(kWidths, QStringLiteral("StringGrid2_1"), 90);
    const StoredState s = loadFresh(store);
    EXPECT_EQ(s.libraryWidths[0], 120);
    // A missing width stays an empty optional, so it can be told from a stored one.
    EXPECT_FALSE(s.libraryWidths[1].has_value());
    EXPECT_EQ(s.multiRomWidths[8], 33);
    EXPECT_EQ(s.sramWidths[1], 90);
    EXPECT_FALSE(s.sramWidths[0].has_value());
}

TEST(SettingsSave, MaximisedWindowKeepsTheLastNormalPlacement) {
    auto store = IniSettingsStore::fromText({});
    StoredState s = loadFresh(store);
    StateToSave normal = saveStateFrom(s);
    // This first save, with the window not maximised, is what puts a normal placement into the
    // store.
    normal.window = {500, 700, 10, 20, false};
    saveSettings(store, normal);

    StateToSave maximised = normal;
    // From this save only the maximized flag may reach the stored placement. If 1000 by 1280 at 0,
    // 0 were stored too, the normal size to go back to would be lost.
    maximised.window = {1000, 1280, 0, 0, true};
    saveSettings(store, maximised);

    const StoredState again = loadFresh(store);
    EXPECT_TRUE(again.window.maximized);
    EXPECT_EQ(again.window.height, 500);
    EXPECT_EQ(again.window.width, 700);
    EXPECT_EQ(again.window.top, 10);
    EXPECT_EQ(again.window.left, 20);
}

TEST(SettingsSave, EverythingSavedLoadsBack) {
    auto store = IniSettingsStore::fromText({});
    // Starts from loaded defaults, so the fields set below differ from what a load would give if
    // the save had lost them.
    StateToSave out = saveStateFrom(loadFresh(store));
    out.splitHeight = 250;
    out.cartSizeMbit = 16;
    // 60000 doesn't fit a signed 16-bit integer, so this also catches a value narrowed on the way.
    out.settings.ScanInterval = 60000;
    out.settings.emulator = QStringLiteral("/usr/games/mgba-qt");
    out.settings.MenuForeColor = QStringLiteral("#310000");
    out.patchId = -2147483600;
    // The first two entries are swapped, so the result can't be mistaken for the plain order 0 to
    // 8.
    out.rowOrder = {1, 0, 2, 3, 4, 5, 6, 7, 8};
    out.sramDir = QStringLiteral("/saves");
    out.ipsDir = QStringLiteral("/patches");
    out.portAddr = 0x378;
    out.searchDirs = {QStringLiteral("/a"), QStringLiteral("/b")};
    out.libraryWidths[3] = 44;
    out.sramWidths[0] = 200;
    saveSettings(store, out);

    // Reads from the same store object, so this covers the mapping of names and values, not the
    // conversion to text and back.
    const StoredState in = loadFresh(store);
    EXPECT_EQ(in.splitHeight, 250);
    EXPECT_EQ(in.cartSizeMbit, 16);
    EXPECT_EQ(in.settings.ScanInterval, 60000);
    EXPECT_EQ(in.settings.emulator, QStringLiteral("/usr/games/mgba-qt"));
    EXPECT_EQ(in.settings.MenuForeColor, QStringLiteral("#310000"));
    EXPECT_EQ(in.patchId, -2147483600);
    ASSERT_TRUE(in.rowOrder.has_value());
    EXPECT_EQ((*in.rowOrder)[0], 1);
    EXPECT_EQ(in.sramDir, QStringLiteral("/saves"));
    EXPECT_EQ(in.ipsDir, QStringLiteral("/patches"));
    EXPECT_EQ(in.portAddr, 0x378);
    EXPECT_EQ(in.searchDirs, out.searchDirs);
    EXPECT_EQ(in.libraryWidths[3], 44);
    EXPECT_EQ(in.sramWidths[0], 200);
}

TEST(SettingsSave, ShorterSearchDirListLeavesHigherValuesInPlace) {
    auto store = IniSettingsStore::fromText({});
    StateToSave out = saveStateFrom(loadFresh(store));
    out.searchDirs = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    saveSettings(store, out);
    // Going from three folders to one overwrites SearchDir1 and the count, and nothing deletes the
    // higher numbers.
    out.searchDirs = {QStringLiteral("/z")};
    saveSettings(store, out);
    EXPECT_EQ(store.integerValue(kDirs, QStringLiteral("NrSearchDirs")), 1);
    // The old value is still there but has no effect, since loading stops at the count. Code that
    // reads these values must therefore go by NrSearchDirs and not by which names exist.
    EXPECT_EQ(store.stringValue(kDirs, QStringLiteral("SearchDir3")), QStringLiteral("/c"));
    EXPECT_EQ(loadFresh(store).searchDirs, QStringList{QStringLiteral("/z")});
}
