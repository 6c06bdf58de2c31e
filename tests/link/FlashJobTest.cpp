/*
 * Checks what a flash job refuses, in which order it tests its conditions, and what it leaves
 * behind when writing fails. The tests set up the link and a scripted port, start a job for a ROM
 * file or a MultiROM image, then compare the outcome with the log and the error boxes. The
 * scripted card takes no data, so a job that passes every check ends in WriteError, and that
 * outcome is the sign that writing was reached. The log is cleared after the setup, so only the
 * job's own lines are compared.
 */
#include "link/FlashJob.h"

#include "DenseRom.h"
#include "JobLines.h"
#include "ScriptedLink.h"
#include "support/ErrorBoxes.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::link;
using talvik::link::test::ScriptedLink;
using talvik::link::test::takeTotalsLine;

namespace {

// Counts the job's signals.
struct RecordingSignals {
    // Go by the connections below, not by the names: stops counts started, starts counts
    // banksEnded and invalidations counts ended.
    int stops = 0, starts = 0, invalidations = 0;
    void listenTo(FlashJob& job) {
        QObject::connect(&job, &FlashJob::started, [this] { ++stops; });
        QObject::connect(&job, &FlashJob::banksEnded, [this] { ++starts; });
        QObject::connect(&job, &FlashJob::ended, [this] { ++invalidations; });
    }
};

// A link whose port answers like an X-Changer holding a 4 MBit card that refuses every write:
// the identification reads 0xDA, 0x46, and everything after reads as erased flash.
struct FlashJobRules : ::testing::Test, ScriptedLink {
    talvik::test::ErrorBoxes messages;
    RecordingSignals jobSignals;
    // The job uses the link and the message boxes, and its signals write into jobSignals. All of
    // these are constructed before it and so outlive it, which the lambdas holding a pointer to
    // jobSignals rely on.
    FlashJob job{link, messages};
    QTemporaryDir dir;

    void SetUp() override {
        jobSignals.listenTo(job);
        // Every bank written, nothing read first: the job as it always was.
        settings.WriteOnlyChanged = false;
    }
    // Detection reads the two codes and the link then remembers the card, so one call serves later
    // jobs until another detection. The ASSERT leaves only this helper, not the test.
    void insert4M() {
        port.reads = {0xDA, 0x46};
        ASSERT_EQ(link.detectFlashType(), FlashType::Mbit4);
    }
    QString rom(const QString& name, int bytes) {
        return talvik::link::test::writeDenseRom(dir, name, bytes);
    }
};

}  // namespace

TEST_F(FlashJobRules, BusyAndNotEnabledAreBothReported) {
    // The link was never enabled here, so two conditions fail at once. The busy report does not
    // hide the second one.
    link.setFlashRunning(true);
    EXPECT_EQ(job.flashRomFile(rom("a.gb", 32768)), FlashOutcome::Refused);
    EXPECT_EQ(messagesLogged(),
              (QStringList{"FLASH ERROR: X-Changer busy.", "FLASH ERROR: X-Changer not enabled."}));
    EXPECT_EQ(messages.texts,
              (QStringList{"ERROR: X-Changer busy.", "ERROR: X-Changet not enabled."}));
    EXPECT_EQ(jobSignals.stops, 0) << "a refused job touches nothing";
}

TEST_F(FlashJobRules, PreconditionsInTheirOrder) {
    link.enableLink();
    log.clear();
    struct Case {
        QString path;
        bool cart;
        const char* logLine;
        const char* dialog;
    };
    // Longer than the smallest ROM of 32768 bytes, so it is the content that is refused and not
    // the length.
    QByteArray junk(40000, 'x');
    talvik::test::writeFile(dir.filePath("junk.gb"), junk);
    // The opposite case: the header near the start survives the cut, but 20000 bytes are less than
    // the 32768 the ROM had.
    const QString shortRom = dir.filePath("short.gb");
    talvik::test::writeFile(shortRom, talvik::test::makeRom({}).left(20000));
    for (const Case& c : {
             // The case without a card has to come first: nothing in the loop takes a card out
             // again once insert4M has run. The last case needs 1048576 / 16384 = 64 banks where
             // the card has 32.
             Case{rom("a.gb", 32768), false, "FLASH ERROR: No Flashcart inserted.",
                  "ERROR: No Flashcart inserted."},
             Case{dir.filePath("missing.gb"), true, "FLASH ERROR: File does not exist.",
                  "ERROR: File does not exist."},
             Case{dir.path(), true, "FLASH ERROR: File does not exist.",
                  "ERROR: File does not exist."},
             Case{dir.filePath("junk.gb"), true, "FLASH ERROR: This is not a valid GB-File.",
                  "ERROR: This is not a valid GB-File."},
             Case{shortRom, true, "FLASH ERROR: This is not a valid GB-File.",
                  "ERROR: This is not a valid GB-File."},
             Case{rom("big.gb", 1048576), true, "FLASH ERROR: ROM doesn't fit on cart",
                  "ERROR: ROM doesn't fit."},
         }) {
        log.clear();
        messages.texts.clear();
        if (c.cart) insert4M();
        EXPECT_EQ(job.flashRomFile(c.path), FlashOutcome::Refused) << c.logLine;
        EXPECT_EQ(messagesLogged(), QStringList{c.logLine});
        EXPECT_EQ(messages.texts, QStringList{c.dialog});
    }
}

TEST_F(FlashJobRules, AFailingFirstBankEndsTheJobCleanly) {
    link.enableLink();
    insert4M();
    log.clear();
    // 512 KB exactly fits the 4 MBit card; the card then fails to take bank 0.
    EXPECT_EQ(job.flashRomFile(rom("full.gb", 524288)), FlashOutcome::WriteError);
    // A failed write is reported in the log and on the panel, but opens no error box.
    EXPECT_TRUE(messages.texts.isEmpty());
    QStringList lines = messagesLogged();
    // The totals line is checked and taken out first, so that the remaining lines can be compared
    // as a whole.
    EXPECT_FALSE(takeTotalsLine(lines, 0, false).isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(lines,
              (QStringList{"", "Flashing \"full.gb\" : 524288 bytes (32 banks)",
                           "EEPROM write Error at bank 1: verify mismatch at 0x000000", ""}));
    // Counted from 1, like the number in the log line, so the card's bank 0 is reported as 1.
    EXPECT_EQ(job.failedBankNumber(), 1);
    EXPECT_EQ(link.panel().statusLabel, "Write Error");
    EXPECT_EQ(link.panel().windowTitle, "TALVIK");
    EXPECT_FALSE(link.panel().gaugeHintShown);
    EXPECT_FALSE(link.flashRunning());
    EXPECT_FALSE(link.scanRunning());
    // The failure skips none of the signals: each comes exactly once, so listeners can rely on the
    // closing ones.
    EXPECT_EQ(jobSignals.stops, 1);
    EXPECT_EQ(jobSignals.starts, 1);
    EXPECT_EQ(jobSignals.invalidations, 1);
}

TEST_F(FlashJobRules, MultiRomPreconditionsAndAnImageThatNeverTouchesTheDisk) {
    struct Case {
        bool enabled, cart, empty, fits;
        // Counted in banks of 64 kbit: 5 banks are the 320 kbit in the last case's message, and
        // its 4 banks are 256 kbit.
        int sram;
        const char* logLine;
        const char* dialog;
        // The default of 16 gives the short message at 17 banks. A card with fewer banks gets the
        // longer one, which names both sizes.
        int cartSramBanks = 16;
    };
    for (const Case& c : {
             Case{false, true, false, true, 0, "FLASH ERROR: X-Changer not enabled.",
                  "ERROR: X-Changet not enabled."},
             Case{true, false, false, true, 0, "FLASH ERROR: No Flashcart inserted.",
                  "ERROR: No Flashcart inserted."},
             Case{true, true, true, true, 0, "FLASH ERROR: No ROMS selected.",
                  "ERROR: No ROMs selected."},
             Case{true, true, false, false, 0, "FLASH ERROR: MultiROM doesn't fit on cart",
                  "ERROR: MultiROM is too big."},
             Case{true, true, false, true, 17, "FLASH ERROR: Too much SRAM used.",
                  "ERROR: Too much SRAM in use."},
             // A 4 MBit card has four banks: the user learns it is the card.
             Case{true, true, false, true, 5,
                  "FLASH ERROR: Too much SRAM used. This cart has 256 kbit of SRAM (4 banks), "
                  "the list needs 320 kbit.",
                  "ERROR: Too much SRAM in use. This cart has 256 kbit of SRAM (4 banks), the "
                  "list needs 320 kbit.",
                  4},
         }) {
        c.enabled ? link.enableLink() : link.disableLink();
        if (c.cart) {
            insert4M();
        } else {
            // The link still knows the card of the round before. A detection that finds no
            // matching code makes it forget that card.
            port.reads = {0x00};
            link.detectFlashType();
        }
        log.clear();
        messages.texts.clear();
        bool built = false;
        // The builder only notes that it was called. A refused job must not reach it, since all
        // conditions are tested before the image is built.
        MultiRomJobInput input{c.empty, c.fits, c.sram, [&](QByteArray&) { return built = true; },
                               c.cartSramBanks};
        EXPECT_EQ(job.flashMultiRom(input), FlashOutcome::Refused);
        EXPECT_EQ(messagesLogged(), QStringList{c.logLine});
        EXPECT_EQ(messages.texts, QStringList{c.dialog});
        EXPECT_FALSE(built);
    }

    // Started through a running job's event pumping: refused before anything is built.
    link.enableLink();
    insert4M();
    for (const bool enabled : {true, false}) {
        enabled ? link.enableLink() : link.disableLink();
        link.setFlashRunning(true);
        log.clear();
        messages.texts.clear();
        bool built = false;
        MultiRomJobInput input{false, true, 0, [&](QByteArray&) { return built = true; }};
        EXPECT_EQ(job.flashMultiRom(input), FlashOutcome::Refused);
        QStringList logLines{"FLASH ERROR: X-Changer busy."};
        QStringList dialogs{"ERROR: X-Changer busy."};
        if (!enabled) {
            logLines << "FLASH ERROR: X-Changer not enabled.";
            dialogs << "ERROR: X-Changet not enabled.";
        }
        EXPECT_EQ(messagesLogged(), logLines);
        EXPECT_EQ(messages.texts, dialogs);
        EXPECT_FALSE(built);
        EXPECT_TRUE(link.flashRunning()) << "the running job keeps its flag";
        // The refused job left the flag alone, so the test lowers it itself. Left up, it would
        // make the jobs further down fail as busy.
        link.setFlashRunning(false);
    }

    // The image goes from memory to the cartridge under the name the log has always given it.
    link.enableLink();
    insert4M();
    log.clear();
    // 16 SRAM banks are the most that pass, one less than the 17 refused above. The builder fills
    // the image in memory, and its 32768 bytes make the 2 banks in the log.
    MultiRomJobInput input{false, true, 16, [&](QByteArray& image) {
                               image = talvik::test::makeRom({});
                               return true;
                           }};
    EXPECT_EQ(job.flashMultiRom(input), FlashOutcome::WriteError);
    EXPECT_EQ(messagesLogged().mid(0, 2),
              (QStringList{"", "Flashing \"talvik.gbc\" : 32768 bytes (2 banks)"}));

    log.clear();
    messages.texts.clear();
    // Nothing is refused here, as the card found earlier is still known, so the builder is called.
    // Its false ends the job as FileError, with the running flag lowered again.
    MultiRomJobInput failing{false, true, 0, [&](QByteArray&) { return false; }};
    EXPECT_EQ(job.flashMultiRom(failing), FlashOutcome::FileError);
    EXPECT_EQ(messagesLogged(), QStringList{"FLASH ERROR: The MultiROM image could not be built."});
    EXPECT_FALSE(link.flashRunning());
}
