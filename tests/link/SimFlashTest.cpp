/*
 * Flashes ROM files into simulated cartridges and checks the outcome, the log lines, the panel and
 * the bytes left in the chip. A test inserts a cartridge and runs one scan tick, which finds the
 * device, its transfer mode and the chip, and only then starts the job. Events in the middle of a
 * job are injected through three hooks: a panel observer that watches the gauge, the pump
 * callback, and a trigger on the device's access count. Times are taken from the simulated
 * device's clock. The tests that compare the whole log clear it first, because the scan writes
 * there too.
 */
#include "DenseRom.h"
#include "JobLines.h"
#include "ScriptedPort.h"
#include "SimLink.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "support/TestSupport.h"

using namespace talvik;
using namespace talvik::link;
using sim::CartKind;
using talvik::link::test::SimLink;
using talvik::link::test::takeTotalsLine;

namespace {

// Real ROMs of the corpus back to back, headed by the first, cut to `bytes`: data of every kind
// (code, graphics, fill) through every bank of the job.
QByteArray corpusImage(int bytes) {
    QByteArray image;
    for (const char* name : {"europa-rescue.gb", "pog8.gb", "aevilia.gbc", "back-to-color.gbc",
                             "sange-excindo.gb", "geometrix.gbc", "heirs of nyx.gb"})
        image += talvik::test::readFile(talvik::test::sharedRom(name));
    while (image.size() < bytes) image += image;
    // Doubling usually overshoots, so the surplus is cut here. The loop above needs at least one
    // non-empty ROM: an empty image stays empty when doubled and would never reach the wanted
    // length.
    image.truncate(bytes);
    // Make the end carry data, so that the whole length is flashed.
    image[bytes - 1] = 0x12;
    image[bytes - 2] = 0x34;
    return image;
}

struct RoundTrip {
    CartKind kind;
    bool sppOnly;
    // A multiple of 16384, since the test divides it into whole banks and reads back exactly that
    // many.
    int bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTrip. Without it a failing case would be printed as raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << sim::kindName(c.kind).toStdString() << (c.sppOnly ? " SPP " : " EPP ") << c.bytes;
}

class FlashRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

}  // namespace

TEST_P(FlashRoundTrip, ImageFlashedReadsBackEqual) {
    TALVIK_REQUIRE_CORPUS();
    const RoundTrip c = GetParam();
    SimLink sim;
    // Every bank written, nothing read first: the log as it always was.
    sim.settings.WriteOnlyChanged = false;
    sim.insert(c.kind);
    // Set before the tick, because the scan settles the transfer mode that the job then uses.
    sim.device.setEppCapable(!c.sppOnly);
    sim.link.scanTick();
    ASSERT_TRUE(sim.link.enabled());
    ASSERT_EQ(sim.link.mode(), c.sppOnly ? TransferMode::Spp : TransferMode::Epp);

    QTemporaryDir dir;
    const QByteArray image = corpusImage(c.bytes);
    const QString path = dir.filePath("talvik.gbc");
    talvik::test::writeFile(path, image);
    // Drops the lines of the scan, so that the exact comparison below sees the job alone.
    sim.log.clear();
    ASSERT_EQ(sim.job.flashRomFile(path), FlashOutcome::Flashed)
        << sim.messagesLogged().join('\n').toStdString();
    const int banks = c.bytes / 16384;
    QStringList lines = sim.messagesLogged();
    // The totals line is checked on its own and taken out of the list, which is why the expected
    // lines below do not contain it.
    EXPECT_FALSE(takeTotalsLine(lines, c.bytes, true).isEmpty());
    EXPECT_EQ(
        lines,
        (QStringList{
            "",
            QStringLiteral("Flashing \"talvik.gbc\" : %1 bytes (%2 banks)").arg(c.bytes).arg(banks),
            "MultiROM flashed OK", ""}));
    EXPECT_EQ(sim.link.panel().gaugeCaption, "100 %");
    // The gauge stands at bank + 1 while a bank is being worked on, so a finished job ends one
    // past the last bank: 524288 bytes are 32 banks and end at 33.
    EXPECT_EQ(sim.link.panel().gaugePosition, banks + 1);
    EXPECT_EQ(sim.link.panel().gaugeMaximum, banks + 1);
    EXPECT_EQ(sim.link.panel().statusLabel, "MultiROM flashed OK");
    EXPECT_GT(sim.link.panel().bytesPerSecond, 0.0);

    // Read back through the link, as the read command does.
    QByteArray back;
    for (int bank = 0; bank < banks; ++bank) {
        sim.link.readBank(static_cast<std::uint16_t>(bank));
        // The bytes are copied out at once, since the next readBank puts its bank into the same
        // buffer.
        back += QByteArray(reinterpret_cast<const char*>(sim.link.buffer().bytes.data()), 16384);
    }
    // Compared as a bool, so that a failure prints the offset of the first difference and not
    // megabytes of data. Both arrays have the same length here, which keeps std::mismatch inside
    // the image.
    EXPECT_TRUE(back == image) << "first difference at "
                               << std::mismatch(back.begin(), back.end(), image.begin()).first -
                                      back.begin();
}

// The EPP cases fill the two smaller sizes with 32 and 64 banks and the largest with 512. The last
// SPP case stops at 1310720 bytes, which is 80 banks.
INSTANTIATE_TEST_SUITE_P(EachChipBothModes, FlashRoundTrip,
                         ::testing::Values(RoundTrip{CartKind::Flash4M, false, 524288},
                                           RoundTrip{CartKind::Flash4M, true, 524288},
                                           RoundTrip{CartKind::Flash16M, false, 1048576},
                                           RoundTrip{CartKind::Flash16M, true, 1048576},
                                           RoundTrip{CartKind::Flash64M, false, 8388608},
                                           RoundTrip{CartKind::Flash64M, true, 1310720}),
                         [](const auto& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. Chip and mode are enough for that as long as no pair
                             // occurs twice in the list; a second length for the same pair would
                             // need the length in the name.
                             return sim::kindName(info.param.kind).toStdString() + "MBit" +
                                    (info.param.sppOnly ? "Spp" : "Epp");
                         });

namespace {

// GoogleTest builds a new fixture for each test, so the simulated device, its cartridge, the
// settings and the directory start afresh. The ROM files vanish with the directory.
struct SimJob : ::testing::Test {
    SimLink sim;
    QTemporaryDir dir;
    QString rom(const QString& name, int bytes) {
        return talvik::link::test::writeDenseRom(dir, name, bytes);
    }
};

}  // namespace

TEST_F(SimJob, CtrlCDuringBankThreeStopsAfterIt) {
    sim.insert(CartKind::Flash4M);
    sim.link.scanTick();
    // Position 4 means that bank 3 has begun. The observer merely arms the key press; the pump
    // callback delivers it, as a real key press would arrive while events run. The pressed flag
    // stays set, so later panel changes at the same position do not arm it again.
    struct AbortAtBank final : CartPanelObserver {
        void cartPanelChanged(const CartPanel& panel) override {
            if (panel.gaugeHintShown && panel.gaugePosition == 4 && !pressed)
                armed = pressed = true;
        }
        bool armed = false;
        bool pressed = false;
    } observer;
    sim.link.setPanelObserver(&observer);
    sim.pump.onPump = [&] {
        if (!observer.armed) return;
        sim.app.abortRequested = true;  // one Ctrl+C
        // Disarmed after one delivery, so that the abort flag found clear at the end was cleared
        // by the job and is not set again by a later pump.
        observer.armed = false;
    };
    sim.log.clear();
    EXPECT_EQ(sim.job.flashRomFile(rom("game.gb", 524288)), FlashOutcome::Aborted);
    // Skips the blank line and the "Flashing" line that open the log of a job.
    QStringList lines = sim.messagesLogged().mid(2);
    EXPECT_FALSE(takeTotalsLine(lines, 4 * 16384, true).isEmpty()) << "banks 0 to 3 written";
    // Banks 0 to 3 read from the blank card, found different and written, 64 pages each.
    EXPECT_EQ(lines, (QStringList{"Compared 256 pages of 256 bytes with the cartridge: 256 "
                                  "written, 0 unchanged.",
                                  "Flash-process aborted by user.", ""}));
    EXPECT_EQ(sim.link.panel().statusLabel, "Abort by user");
    // A flag left standing could stop the next job before it has done anything.
    EXPECT_FALSE(sim.app.abortRequested);
    EXPECT_EQ(sim.link.panel().windowTitle, "TALVIK");

    const QByteArray file = talvik::test::readFile(dir.filePath("game.gb"));
    EXPECT_TRUE(sim.flash(3 * 16384, 16384) == file.mid(3 * 16384, 16384)) << "bank 3 completed";
    // Bank 4 starts at 65536. Still reading 0xFF there shows that the abort took effect at the
    // bank boundary, neither in the middle of bank 3 nor a bank later.
    EXPECT_TRUE(sim.flash(4 * 16384, 16384) == QByteArray(16384, '\xFF')) << "bank 4 untouched";
}

TEST_F(SimJob, TitleAndGaugeFollowTheBanks) {
    sim.insert(CartKind::Flash4M);
    sim.link.scanTick();
    struct Titles final : CartPanelObserver {
        void cartPanelChanged(const CartPanel& panel) override {
            // The panel also reports changes that leave the title alone, so repeats in a row are
            // folded into one entry. With four banks the title moves in steps of 25 %, and it
            // returns to the idle title without showing 100 %.
            if (titles.isEmpty() || titles.last() != panel.windowTitle) titles << panel.windowTitle;
        }
        QStringList titles;
    } observer;
    sim.link.setPanelObserver(&observer);
    ASSERT_EQ(sim.job.flashRomFile(rom("four.gb", 65536)), FlashOutcome::Flashed);
    EXPECT_EQ(observer.titles,
              (QStringList{"TALVIK", "Flashing ... 0 % - TALVIK", "Flashing ... 25 % - TALVIK",
                           "Flashing ... 50 % - TALVIK", "Flashing ... 75 % - TALVIK", "TALVIK"}));
}

TEST_F(SimJob, ShortLastUnitIsFilledWithErasedBytes) {
    sim.insert(CartKind::Flash16M);
    sim.link.scanTick();
    const QString path = rom("odd.gb", 40000);
    ASSERT_EQ(sim.job.flashRomFile(path), FlashOutcome::Flashed);
    // 40000 bytes end inside the third bank, yet four banks are announced: the length is rounded
    // up to 65536 and not just to the next bank at 49152. The 25536 bytes of filling must read as
    // erased flash.
    EXPECT_TRUE(sim.messagesLogged().contains("Flashing \"odd.gb\" : 65536 bytes (4 banks)"));
    const QByteArray file = talvik::test::readFile(path);
    EXPECT_TRUE(sim.flash(0, 40000) == file);
    EXPECT_TRUE(sim.flash(40000, 65536 - 40000) == QByteArray(65536 - 40000, '\xFF'));
}

TEST_F(SimJob, AFailedBankSaysWhatFailed) {
    const QString path = rom("game.gb", 65536);
    const QByteArray image = talvik::test::readFile(path);
    // A spoiled program unit keeps a bit of the first byte it should clear.
    const int firstProgrammed =
        int(std::find_if(image.begin(), image.end(), [](char c) { return c != '\xFF'; }) -
            image.begin());
    // Six upper-case hex digits, so offset 260 becomes 000104. The 0x is put in front later,
    // because toUpper would turn it into 0X.
    const QString spoilt =
        QStringLiteral("%1").arg(firstProgrammed, 6, 16, QLatin1Char('0')).toUpper();
    struct Case {
        CartKind kind;
        std::function<void(sim::ChipFaults&)> fault;
        int fromBank;  // the fault strikes as this bank begins
        // Banks are counted from 1 in the message but from 0 in fromBank, so a fault at fromBank 1
        // is reported as bank 2.
        QString line;
    };
    for (const Case& c : {
             Case{CartKind::Flash4M, [](auto& f) { f.badProgramUnits = -1; }, 0,
                  "EEPROM write Error at bank 1: verify mismatch at 0x" + spoilt},
             Case{CartKind::Flash16M, [](auto& f) { f.badProgramUnits = -1; }, 0,
                  "EEPROM write Error at bank 1: verify mismatch at 0x" + spoilt +
                      " after 10 attempts"},
             Case{CartKind::Flash16M, [](auto& f) { f.neverReady = true; }, 1,
                  "EEPROM write Error at bank 2: time-out: the chip did not report ready"},
             Case{CartKind::Flash64M, [](auto& f) { f.badProgramUnits = -1; }, 0,
                  "EEPROM write Error at bank 1: verify mismatch at 0x" + spoilt},
             Case{CartKind::Flash64M, [](auto& f) { f.endErrorBits = 0x10; }, 1,
                  "EEPROM write Error at bank 2: chip not ready"},
             Case{CartKind::Flash64M, [](auto& f) { f.neverReady = true; }, 0,
                  "EEPROM write Error at bank 1: the block erase failed"},
         }) {
        SCOPED_TRACE(c.line.toStdString());
        // A new link per case keeps the faults and the half-written chip of one case away from the
        // next.
        SimLink fresh;
        fresh.insert(c.kind);
        fresh.link.scanTick();
        struct Arm final : CartPanelObserver {
            void cartPanelChanged(const CartPanel& panel) override {
                // The gauge reaches bank + 1 as the bank begins, so with bank 1 the first bank is
                // still written properly. Clearing strike makes the fault a single event, although
                // the panel changes many times during a bank.
                if (panel.gaugeHintShown && panel.gaugePosition == bank + 1 && strike) {
                    strike();
                    strike = nullptr;
                }
            }
            int bank = 0;
            std::function<void()> strike;
        } arm;
        arm.bank = c.fromBank;
        // The faults belong to the inserted cartridge, so they are looked up when the fault
        // strikes. The captured references stay valid because the job ends within this pass of the
        // loop.
        arm.strike = [&] { c.fault(fresh.device.cartridge().faults()); };
        fresh.link.setPanelObserver(&arm);
        fresh.log.clear();
        EXPECT_EQ(fresh.job.flashRomFile(path), FlashOutcome::WriteError);
        EXPECT_TRUE(fresh.messagesLogged().contains(c.line))
            << fresh.messagesLogged().join('\n').toStdString();
    }
}

TEST_F(SimJob, CartridgePulledMidJobIsAWriteError) {
    sim.insert(CartKind::Flash64M);
    sim.link.scanTick();
    // Counted from the present access count, since the scan has already used some. The number must
    // stay below what the job needs for 262144 bytes, or the job would end before the cartridge is
    // pulled.
    sim.device.atAccess(sim.device.accessCount() + 200000, [&] { sim.device.takeCartridge(); });
    EXPECT_EQ(sim.job.flashRomFile(rom("game.gb", 262144)), FlashOutcome::WriteError);
    // The bank depends on how many accesses a bank costs, so the test asks only for a valid number
    // counted from 1.
    EXPECT_GE(sim.job.failedBankNumber(), 1);
    EXPECT_FALSE(sim.link.flashRunning());
    EXPECT_FALSE(sim.link.scanRunning());
}

TEST_F(SimJob, DeviceUnpluggedMidJobIsAWriteError) {
    sim.insert(CartKind::Flash4M);
    sim.link.scanTick();
    sim.device.atAccess(sim.device.accessCount() + 300000, [&] { sim.device.unplug(); });
    EXPECT_EQ(sim.job.flashRomFile(rom("game.gb", 262144)), FlashOutcome::WriteError);
    // Everything after the unplugging fails as well, but the job has to stop at the first failed
    // bank and report it once.
    EXPECT_TRUE(sim.messagesLogged().filter("EEPROM write Error at bank ").size() == 1);
}

// The file is read whole before the job starts: what happens to it once the banks go out, gone
// or rewritten, no longer reaches the cartridge.
TEST_F(SimJob, TheFileIsReadOnceBeforeTheJobStarts) {
    sim.insert(CartKind::Flash4M);
    sim.link.scanTick();
    const QString path = rom("game.gb", 65536);
    const QByteArray original = talvik::test::readFile(path);
    struct ChangeOnStart final : CartPanelObserver {
        void cartPanelChanged(const CartPanel& panel) override {
            if (!panel.gaugeHintShown || done) return;
            done = true;
            // Same length but different contents, so a job that read the file again would put 'Z'
            // bytes into the chip and fail the comparison at the end.
            talvik::test::writeFile(file, QByteArray(65536, 'Z'));
        }
        QString file;
        bool done = false;
    } observer;
    observer.file = path;
    sim.link.setPanelObserver(&observer);
    EXPECT_EQ(sim.job.flashRomFile(path), FlashOutcome::Flashed);
    // Guards the test itself: if the observer never rewrote the file, the flash comparison would
    // prove nothing.
    EXPECT_TRUE(observer.done);
    EXPECT_TRUE(sim.flash(0, original.size()) == original);
}

// What no cartridge takes is refused before the job starts, without reading it whole.
TEST_F(SimJob, WhatIsNoRomFileIsRefusedUnread) {
    sim.insert(CartKind::Flash64M);
    sim.link.scanTick();
    // Two banks more than the 512 of the largest chip.
    const QString huge = rom("huge.gb", 8 * 1024 * 1024 + 32768);
    struct Case {
        QString path;
        const char* line;
    };
    // The second path exists on Linux but is no regular file, and reading it to its end would
    // never finish.
    for (const Case& c :
         {Case{huge, "FLASH ERROR: Cannot read \"huge.gb\": it is larger than 8 MB."},
          Case{QStringLiteral("/dev/zero"), "FLASH ERROR: File does not exist."}}) {
        sim.log.clear();
        EXPECT_EQ(sim.job.flashRomFile(c.path), FlashOutcome::Refused);
        // The whole log is the one error line. A "Flashing" line would mean that the job had
        // already begun.
        EXPECT_EQ(sim.messagesLogged(), QStringList{QString::fromLatin1(c.line)});
        EXPECT_FALSE(sim.link.flashRunning());
    }
}

TEST_F(SimJob, ThroughputAndTimeLeftFollowTheDevicesClock) {
    sim.insert(CartKind::Flash4M);
    sim.link.scanTick();
    struct Halfway final : CartPanelObserver {
        explicit Halfway(sim::SimulatedXChanger& device) : device(device) {}
        void cartPanelChanged(const CartPanel& panel) override {
            if (!panel.gaugeHintShown) return;
            // Zero marks the start as not yet taken. Position 1 is the start of bank 0 and
            // position 17 the moment when 16 of the 32 banks are done, so the two samples span
            // exactly half the job.
            if (panel.gaugePosition == 1 && startUs == 0) startUs = device.nowUs();
            if (panel.gaugePosition == 17 && secondsLeft < 0) {
                elapsedSeconds = double(device.nowUs() - startUs) / 1e6;
                secondsLeft = panel.secondsLeft;
                bytesPerSecond = panel.bytesPerSecond;
            }
        }
        sim::SimulatedXChanger& device;
        std::uint64_t startUs = 0;
        double elapsedSeconds = 0;
        int secondsLeft = -1;
        double bytesPerSecond = 0;
    } halfway(sim.device);
    sim.link.setPanelObserver(&halfway);
    ASSERT_EQ(sim.job.flashRomFile(rom("game.gb", 524288)), FlashOutcome::Flashed);
    // Half of a uniform job done: as much time left as has passed, at 16 banks per that time.
    EXPECT_NEAR(halfway.secondsLeft, halfway.elapsedSeconds, 1.0);
    // 16 banks are 262144 bytes; if they took 20 simulated seconds, about 13107 bytes per second
    // would be expected, give or take 5 %.
    EXPECT_NEAR(halfway.bytesPerSecond, 16 * 16384 / halfway.elapsedSeconds,
                0.05 * halfway.bytesPerSecond);
}
