/*
 * Drives the SRAM manager against simulated cartridges and checks the grid rows, save areas,
 * status lines and valid flag that an analysis leaves. Most tests build a menu image, a pack or a
 * single game in memory, insert it into the bench and call analyse(). The later ones go through
 * the link's scan tick instead, where the valid flag decides whether the cartridge is read again.
 * The last ones start commands from inside the pump, or flash a new image, to check that two users
 * of the port keep apart and that stale rows are replaced.
 */
#include "SramBench.h"
#include "link/FlashJob.h"
#include "multirom/GameTable.h"
#include "sram/SramTabScan.h"
#include "support/FakePorts.h"
#include "support/TestSupport.h"

#include <optional>

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::sram;
using namespace talvik::sram::test;
using link::sim::CartKind;

namespace {

// GoogleTest builds a new fixture for each test, so tests share no cartridge or contents. Tests
// that loop over cases make their own bench for each case instead.
struct Analysis : ::testing::Test {
    SramBench bench;

    // Grid rows count from 1 and the vector from 0, hence r - 1. The ASSERT on the count leaves
    // only this helper, before a row that does not exist is read; the calling test goes on.
    void expectRows(const std::vector<SramGrid::Row>& rows) {
        ASSERT_EQ(bench.manager.grid().rowCount(), static_cast<int>(rows.size()));
        for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
            EXPECT_EQ(bench.manager.grid().row(r).name, rows[r - 1].name) << "row " << r;
            EXPECT_EQ(bench.manager.grid().row(r).size, rows[r - 1].size) << "row " << r;
        }
    }
    SramArea area(int row) { return bench.manager.contents().area(row); }
};

// One count byte, then the entries back to back. The count is taken from the list, so it matches
// the entries as long as there are at most 255.
QByteArray table(const std::vector<QByteArray>& entries) {
    QByteArray bytes(1, static_cast<char>(entries.size()));
    for (const QByteArray& e : entries) bytes += e;
    return bytes;
}

}  // namespace

TEST_F(Analysis, MenuTableListsOnlyFlaggedEntriesWithTheirBanks) {
    bench.insert(CartKind::Flash16M,
                 menuImage(table(
                     {menuEntry("FIRST GAME", 0x00, 0x02), menuEntry("SECOND GAME", 0x80, 0x3B),
                      menuEntry("THIRD GAME", 0x00, 0x05), menuEntry("FOURTH GAME", 0x80, 0x05)})));
    bench.analyse();

    EXPECT_EQ(bench.status(), QStringList{"TALVIK - cart found."});
    expectRows({{"SECOND GAME       ", "256 k"}, {"FOURTH GAME       ", "64 k"}});
    // An area is a kind and a first bank. The low half of 0x3B is 0xB, so the area starts at bank
    // 11, and its kind 2 is the 256 k one. 0x05 below gives kind 1, 64 k, at bank 5.
    EXPECT_EQ(area(1), (SramArea{2, 11})) << "bank byte 0x3B";
    EXPECT_EQ(area(2), (SramArea{1, 5})) << "bank byte 0x05";
    EXPECT_TRUE(bench.manager.contents().valid);
    // Polling has to be off while the analysis works and on again once it is done, so both moments
    // are checked.
    EXPECT_EQ(bench.pollingAllowedWhileWorking, 0);
    EXPECT_TRUE(bench.app.pollingAllowed);
}

// An empty table and a table without saves end differently: count 0 leaves the valid flag as it
// was, while games without a flagged one clear it. That is why each case sets the flag before the
// analysis.
TEST_F(Analysis, MenuTableWithoutGamesOrWithoutSramGames) {
    struct Case {
        const char* what;
        QByteArray image;
        bool validBefore;
        QStringList status;
        bool validAfter;
    };
    const QByteArray empty = menuImage(table({}));
    // Entry B has a bank byte but flag 0x40 instead of 0x80, so a bank byte alone must not get a
    // game listed.
    const QByteArray noSram = menuImage(table({menuEntry("A", 0, 0), menuEntry("B", 0x40, 0x31)}));
    const QByteArray maker = menuImage(table({menuEntry("MAKER GAME", 0x80, 0x07)}),
                                       QByteArray(6, '\0'), "Doctor GB Menu");
    for (const Case& c :
         {Case{"count 0 keeps valid", empty, true, {"TALVIK - cart found.", "No ROMs found"}, true},
          Case{"count 0 keeps not valid",
               empty,
               false,
               {"TALVIK - cart found.", "No ROMs found"},
               false},
          Case{"no flagged entry",
               noSram,
               true,
               {"TALVIK - cart found.", "No SRAM-Games found."},
               false},
          Case{"the maker's menu", maker, false, {"TALVIK - cart found."}, true}}) {
        SramBench fresh;
        fresh.insert(CartKind::Flash64M, c.image);
        fresh.manager.contents().valid = c.validBefore;
        fresh.analyse();
        EXPECT_EQ(fresh.status(), c.status) << c.what;
        EXPECT_EQ(fresh.manager.contents().valid, c.validAfter) << c.what;
        // The cases with a second status line are the ones that found nothing to list, so the
        // number of lines tells whether the grid must be empty.
        EXPECT_EQ(fresh.manager.grid().isEmpty(), c.status.size() == 2) << c.what;
    }
}

// Guards the agreement between the image builder's writer and the analysis's reader: a change to
// the entry layout on one side alone fails here.
TEST_F(Analysis, TableWrittenByTheImageBuilderReadsBack) {
    QByteArray block(multirom::kMenuBlockBytes, '\0');
    multirom::GameEntry own;
    own.title = "OWN SAVE";
    own.slot = {multirom::SramKind::OneBank, 3};
    own.sizeBytes = 65536;
    multirom::GameEntry shared;
    // Twenty characters, of which the entry keeps 18, so the row reads "A TITLE OF EIGHTEE".
    shared.title = "A TITLE OF EIGHTEEN+";
    shared.slot = {multirom::SramKind::FourBanks, 12};
    // The ROM size differs from the save size on purpose: the row must show 256 k, from the four
    // banks, and not the 128 KB of the ROM.
    shared.sizeBytes = 131072;
    multirom::GameEntry none;
    none.title = "NO SAVE";
    multirom::WriteGameEntry(block, 0, own);
    multirom::WriteGameEntry(block, 1, none);
    multirom::WriteGameEntry(block, 2, shared);
    multirom::WriteGameCount(block, 3);
    // Cutting the block at the count offset leaves the count byte and the entries, the same shape
    // table() gives.
    bench.insert(CartKind::Flash16M, menuImage(block.mid(multirom::kGameCountOffset)));
    bench.analyse();

    expectRows({{"OWN SAVE          ", "64 k"}, {"A TITLE OF EIGHTEE", "256 k"}});
    EXPECT_EQ(area(1), (SramArea{1, 3}));
    EXPECT_EQ(area(2), (SramArea{2, 12}));
}

// Pack areas are handed out in game order. The first game takes no bank, the four 256 k saves take
// banks 0-3, 4-7, 8-11 and 12-15, and the two small ones land on 16 and 17. Those lie past the
// last bank, 15, so their names get "! " in front.
TEST_F(Analysis, PackWalkFollowsRomSizesAndMarksSavesBeyondTheCart) {
    bench.insert(CartKind::Flash64M,
                 packImage({game("BIG NO SAVE", 0, 2), game("SHARED ONE", 3), game("SHARED TWO", 3),
                            game("SHARED THREE", 3), game("SHARED FOUR", 3), game("SMALL FIFTH", 2),
                            game("TINY SIXTH", 1)}));
    bench.analyse();

    EXPECT_EQ(bench.status(), QStringList{"GBPACK - cart found."});
    expectRows({{"SHARED ONE    ", "256 k"},
                {"SHARED TWO    ", "256 k"},
                {"SHARED THREE  ", "256 k"},
                {"SHARED FOUR   ", "256 k"},
                {"! SMALL FIFTH   ", "64 k"},
                {"! TINY SIXTH    ", "64 k"}});
    EXPECT_EQ(area(4), (SramArea{2, 12})) << "a 256 kbit area ending at bank 15 still fits";
    EXPECT_EQ(area(5), (SramArea{1, 16}));
    EXPECT_EQ(area(6), (SramArea{1, 17}));
    EXPECT_TRUE(bench.manager.contents().valid);
}

// The small save takes bank 0, which shifts the rest: A has banks 1-4, B 5-8, C 9-12 and D 13-16.
// D starts on the cartridge but ends one bank past it, so the end of an area counts for the mark,
// not its start.
TEST_F(Analysis, PackMarksA256kbitAreaStartingAtBank13) {
    bench.insert(CartKind::Flash16M, packImage({game("SMALL", 2), game("A", 3), game("B", 3),
                                                game("C", 3), game("D", 3)}));
    bench.analyse();
    EXPECT_EQ(bench.manager.grid().row(4).name, "C             ");
    EXPECT_EQ(bench.manager.grid().row(5).name, "! D             ");
    EXPECT_EQ(area(5), (SramArea{2, 13}));
}

TEST_F(Analysis, PackWithoutSramGames) {
    bench.insert(CartKind::Flash16M, packImage({game("NO SAVE", 0)}));
    // Set by hand so that the check below proves the analysis cleared the flag, rather than
    // finding it never set.
    bench.manager.contents().valid = true;
    bench.analyse();
    EXPECT_EQ(bench.status(), (QStringList{"GBPACK - cart found.", "No SRAM-Games found."}));
    EXPECT_FALSE(bench.manager.contents().valid);
    EXPECT_TRUE(bench.manager.grid().isEmpty());
}

// A single game fills one row whatever its RAM size. Without SRAM the row stays blank, and with
// the unlisted size 5 it shows "?" and no area. The contents are valid in each case, unlike a menu
// or pack without saves.
TEST_F(Analysis, SingleGamesByRamSize) {
    struct Case {
        QByteArray title;
        std::uint8_t ramSize;
        QStringList status;
        SramGrid::Row row;
        SramArea area;
    };
    for (const Case& c : {
             Case{"PLAIN", 0, {"Cart \"PLAIN\" found.", "Cart has no SRAM."}, {}, {}},
             Case{"SMALL", 2, {"Cart \"SMALL\" found."}, {"SMALL         ", "64 k"}, {1, 0}},
             Case{"FOURTEEN CHARS",
                  3,
                  {"Cart \"FOURTEEN CHARS\" found."},
                  {"FOURTEEN CHARS", "256 k"},
                  {2, 0}},
             Case{"HUGE", 4, {"Cart \"HUGE\" found."}, {"HUGE          ", "1024 k"}, {3, 0}},
             Case{"ODD", 5, {"Cart \"ODD\" found."}, {"ODD           ", "?"}, {}},
         }) {
        SramBench fresh;
        fresh.insert(CartKind::PlainRom, game(c.title, c.ramSize));
        fresh.analyse();
        EXPECT_EQ(fresh.status(), c.status) << c.title.constData();
        EXPECT_EQ(fresh.manager.grid().rowCount(), 1);
        EXPECT_EQ(fresh.manager.grid().row(1), c.row) << c.title.constData();
        EXPECT_EQ(fresh.manager.contents().area(1), c.area) << c.title.constData();
        EXPECT_TRUE(fresh.manager.contents().valid) << c.title.constData();
        EXPECT_EQ(fresh.logged(), c.status) << "every status line is logged too";
    }
}

TEST_F(Analysis, CameraWhateverItsHeaderSays) {
    bench.insert(CartKind::Camera, {});
    bench.analyse();
    EXPECT_EQ(bench.status(), QStringList{"Gameboy Pocket Camera found."});
    expectRows({{"Gameboy Camera", "1024 k"}});
    EXPECT_EQ(area(1), (SramArea{3, 0}));
    // The pane puts a bullet before each message; bench.status() gives the same text without it.
    EXPECT_EQ(bench.manager.status().lines().first(),
              QString::fromUtf8("\u2022 Gameboy Pocket Camera found."));
}

TEST_F(Analysis, NoCartLeavesValidAndEarlierAreasAlone) {
    bench.insert(CartKind::Camera, {});
    bench.analyse();
    bench.device.takeCartridge();
    bench.analyse();
    EXPECT_EQ(bench.status(), QStringList{"No Cart found"});
    EXPECT_TRUE(bench.manager.contents().valid);
    EXPECT_TRUE(bench.manager.grid().isEmpty());
    EXPECT_EQ(area(1), (SramArea{3, 0})) << "entries are only ever overwritten";
    // The old area is still stored, so the count of analysed rows is what tells that no row
    // belongs to the present cartridge.
    EXPECT_EQ(bench.manager.contents().analysedRows(), 0);
}

TEST_F(Analysis, NothingDuringAFlashJobOrWithoutAnXChanger) {
    bench.insert(CartKind::Camera, {});
    bench.link.setFlashRunning(true);
    bench.analyse();
    // Lifted before the second try, so that the scan method alone has to stop that one.
    bench.link.setFlashRunning(false);
    bench.settings.ScanMethod = 5;
    bench.analyse();
    EXPECT_EQ(bench.status(), QStringList{});
    EXPECT_FALSE(bench.manager.contents().valid);
}

TEST_F(Analysis, ScanTickAnalysesUntilValidAndClearsWhenTheLinkGoesDown) {
    bool tabShown = true;
    SramTabScan tab(bench.manager, [&] { return tabShown; });
    bench.link.setSramTab(&tab);

    bench.insert(CartKind::Flash16M, menuImage(table({menuEntry("NO SAVE", 0, 0)})));
    bench.link.scanTick();
    EXPECT_EQ(bench.status(), (QStringList{"TALVIK - cart found.", "No SRAM-Games found."}));
    bench.log.clear();
    bench.link.scanTick();
    EXPECT_EQ(bench.logged(), (QStringList{"TALVIK - cart found.", "No SRAM-Games found."}))
        << "a cartridge without SRAM games is analysed again on every tick";

    bench.device.takeCartridge();
    bench.insert(CartKind::Camera, {});
    // Inserting already had the shown tab analyse the camera, as the grid check below confirms.
    // Clearing the log leaves only what the next tick adds.
    bench.log.clear();
    bench.link.scanTick();
    EXPECT_EQ(bench.logged(), QStringList{}) << "valid: the tick leaves the contents alone";
    EXPECT_EQ(bench.manager.grid().row(1).name, "Gameboy Camera");
    EXPECT_TRUE(bench.app.pollingAllowed);

    // With the link down, a hidden tab keeps its contents; only the tick that finds the tab shown
    // clears them and puts the message in the pane.
    tabShown = false;
    bench.device.unplug();
    bench.link.scanTick();
    EXPECT_TRUE(bench.manager.contents().valid) << "the hidden tab is left alone";
    tabShown = true;
    bench.link.scanTick();
    EXPECT_EQ(bench.manager.status().lines(),
              QStringList{QString::fromUtf8("\u2022 X-Changer not enabled.")});
    EXPECT_FALSE(bench.manager.contents().valid);
    EXPECT_TRUE(bench.manager.grid().isEmpty());
    EXPECT_FALSE(bench.logged().contains("X-Changer not enabled.")) << "the pane alone";
}

TEST(MenuEntryName, EndsAtTheFirstZeroByteAndKeepsItsWidth) {
    // The bytes after the first zero are remains of a longer name and must not show. The result is
    // padded with spaces to 18 characters.
    const std::uint8_t leftover[18] = {'A', 'B', 0, 'x', 'y', 0xFF, 'z', 0, 0,
                                       0,   0,   0, 0,   0,   0,    0,   0, 0};
    EXPECT_EQ(menuEntryName(leftover), "AB                ");
    const std::uint8_t full[18] = {'1', '2', '3', '4', '5', '6', '7', '8', '9',
                                   '0', '1', '2', '3', '4', '5', '6', '7', '8'};
    EXPECT_EQ(menuEntryName(full), "123456789012345678");
}

TEST_F(Analysis, ReanalyseClickedDuringATicksWaitLeavesThePortToTheTick) {
    bench.insert(CartKind::Camera, {});
    bench.analyse();
    std::uint64_t accessesInside = 0;
    bench.pump.onPump = [&] {
        // The pump also runs outside a tick; the click has to fall inside one, while the tick
        // holds the port.
        if (!bench.link.scanRunning()) return;
        bench.pump.onPump = nullptr;
        const std::uint64_t before = bench.device.accessCount();
        bench.manager.reanalyseCart();
        // The difference counts only the port accesses made by the click itself, so 0 means it was
        // turned away before touching the device.
        accessesInside = bench.device.accessCount() - before;
    };
    bench.link.scanTick();
    EXPECT_EQ(accessesInside, 0u);
    EXPECT_EQ(bench.status().last(), "X-Changer busy. Try again.");
    EXPECT_EQ(bench.manager.grid().row(1).name, "Gameboy Camera") << "the rows shown stay";
    EXPECT_TRUE(bench.app.pollingAllowed);
}

TEST_F(Analysis, CommandsClickedDuringAnAnalysisAreTurnedAway) {
    bench.insert(CartKind::Flash64M, packImage({game("ONE", 2), game("TWO", 2)}));
    bench.analyse();
    std::optional<TransferOutcome> save;
    int pumps = 0;
    bench.pump.onPump = [&] {
        if (++pumps != 2) return;
        save = bench.manager.saveMarked(1, bench.dialogs);
        bench.manager.reanalyseCart();
    };
    bench.log.clear();
    bench.analyse();
    // The optional starts empty, so this also fails if the callback never got to its second pump.
    EXPECT_EQ(save, TransferOutcome::Busy);
    EXPECT_EQ(bench.logged(), QStringList{"GBPACK - cart found."}) << "one analysis only";
    EXPECT_EQ(bench.manager.grid().rowCount(), 2);
    EXPECT_EQ(bench.dialogs.requests.size(), 0u);
}

TEST_F(Analysis, FlashingAnotherImageBringsItsGamesToTheShownTab) {
    talvik::test::RecordingMessages messages;
    SramTabScan tab(bench.manager, [] { return true; });
    bench.link.setSramTab(&tab);
    bench.insert(CartKind::Flash4M, menuImage(table({menuEntry("OLD GAME", 0x80, 0x01)})));
    ASSERT_EQ(bench.manager.grid().row(1).name.trimmed(), "OLD GAME");

    const QString rom = bench.path("new.gb");
    talvik::test::writeFile(rom, game("NEW GAME", 3));
    link::FlashJob job(bench.link, messages);
    // Without this the contents would stay valid after the flash, and the tick would leave OLD
    // GAME in the grid.
    QObject::connect(&job, &link::FlashJob::ended, [&] { bench.manager.invalidate(); });
    ASSERT_EQ(job.flashRomFile(rom), link::FlashOutcome::Flashed);
    EXPECT_FALSE(bench.manager.contents().valid);
    bench.link.scanTick();
    EXPECT_EQ(bench.manager.grid().row(1), (SramGrid::Row{"NEW GAME      ", "256 k"}));
}
