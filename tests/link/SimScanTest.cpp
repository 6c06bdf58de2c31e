/*
 * Runs the link's scan tick by hand against a simulated X-Changer and checks what a user would
 * notice: log lines, panel pictures, port label and the state kept between ticks. A test changes
 * the device, the cartridge or the settings, calls a tick, and then takes the lines logged since
 * it last looked. Most expectations concern changes of state, so the order of ticks matters: the
 * first tick after a change may log, while a repeat must stay quiet. The last test starts a flash
 * job from within a tick, where the two would compete for the same port.
 */
#include "ScriptedPort.h"
#include "SimLink.h"
#include "link/sim/CartridgeImages.h"
#include "options/PortAction.h"

#include <QTemporaryDir>
#include <optional>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace talvik;
using namespace talvik::link;
using sim::CartKind;
using talvik::link::test::SimLink;

namespace {

struct ScanTick : ::testing::Test {
    SimLink sim;
    void tick() { sim.link.scanTick(); }
    // Reading also empties the log, so each call returns just what was logged since the previous
    // one. A bare call is used to throw away the lines of the setup.
    QStringList newLines() {
        QStringList lines = sim.messagesLogged();
        sim.log.clear();
        return lines;
    }
};

// A cartridge that cannot be flashed still needs contents, so it gets a generated 65536 byte ROM.
QByteArray plainRom() {
    talvik::test::RomSpec shape;
    shape.title = "PLAIN";
    shape.sizeBytes = 65536;
    return talvik::test::makeRom(shape);
}

}  // namespace

TEST_F(ScanTick, IdentifiesWhatIsInTheSlot) {
    struct Case {
        CartKind kind;
        QByteArray rom;
        FlashType type;
        std::uint16_t banks;
        bool plainShown;
    };
    // Bank counts are chip size over 16384: 4 MBit are 524288 bytes, so 32 banks. Plain ROM and
    // camera count as no flash type and are told from an empty slot only by the plain picture.
    for (const Case& c : {Case{CartKind::Flash4M, {}, FlashType::Mbit4, 32, false},
                          Case{CartKind::Flash16M, {}, FlashType::Mbit16, 128, false},
                          Case{CartKind::Flash64M, {}, FlashType::Mbit64, 512, false},
                          Case{CartKind::PlainRom, plainRom(), FlashType::None, 0, true},
                          Case{CartKind::Camera, {}, FlashType::None, 0, true},
                          Case{CartKind::None, {}, FlashType::None, 0, false}}) {
        SimLink fresh;
        fresh.insert(c.kind, c.rom);
        fresh.link.scanTick();
        // Holds for the empty slot too, because enabled describes the X-Changer and not the
        // cartridge.
        EXPECT_TRUE(fresh.link.enabled());
        EXPECT_EQ(fresh.link.flashType(), c.type) << sim::kindName(c.kind).toStdString();
        EXPECT_EQ(fresh.link.bankCount(), c.banks) << sim::kindName(c.kind).toStdString();
        EXPECT_EQ(fresh.link.panel().plainCartShown, c.plainShown)
            << sim::kindName(c.kind).toStdString();
        EXPECT_EQ(fresh.link.panel().flash4Shown, c.type == FlashType::Mbit4);
        EXPECT_EQ(fresh.link.panel().flash16Shown, c.type == FlashType::Mbit16);
        EXPECT_EQ(fresh.link.panel().flash64Shown, c.type == FlashType::Mbit64);
    }
}

TEST_F(ScanTick, LogLinesOverPluggingUnpluggingAndSwapping) {
    sim.insert(CartKind::Flash4M);
    tick();
    EXPECT_EQ(newLines(), (QStringList{"X-Changer detected at $0378. Using EPP-mode.",
                                       "X-Changer enabled.", "4 MBit catridge inserted."}));
    // This is the size kept in the application's state, which the last step of this test expects
    // to survive an empty slot.
    EXPECT_EQ(sim.app.cartSizeMbit, 4);
    EXPECT_EQ(sim.link.panel().portLabel, "$0378/EPP");
    tick();
    EXPECT_EQ(newLines(), QStringList{}) << "a steady state logs nothing";

    // Another size while the link stays up: picture and size change, the log stays quiet.
    sim.device.takeCartridge();
    // No tick runs between taking out and inserting, so the scan never sees an empty slot and has
    // to notice the new size by itself.
    sim.insert(CartKind::Flash16M);
    tick();
    EXPECT_EQ(newLines(), QStringList{});
    EXPECT_EQ(sim.app.cartSizeMbit, 16);
    EXPECT_TRUE(sim.link.panel().flash16Shown);
    EXPECT_FALSE(sim.link.panel().flash4Shown);

    sim.device.unplug();
    tick();
    // The second tick finds the device still gone and must not log the line again.
    tick();
    EXPECT_EQ(newLines(), QStringList{"X-Changer disabled."});
    EXPECT_FALSE(sim.link.enabled());
    EXPECT_TRUE(sim.link.found()) << "a failed re-check keeps the port";
    EXPECT_EQ(sim.link.flashType(), FlashType::None);
    EXPECT_FALSE(sim.link.panel().flash16Shown);

    // The port was kept, so the "detected" line is missing this time. The 16 MBit line does
    // appear, unlike after the swap above, because the link went down in between.
    sim.device.plugIn();
    tick();
    EXPECT_EQ(newLines(), (QStringList{"X-Changer enabled.", "16 MBit catridge inserted."}))
        << "back on the same port: no new search, the size is announced again";

    sim.device.takeCartridge();
    tick();
    EXPECT_EQ(newLines(), QStringList{});
    EXPECT_EQ(sim.link.flashType(), FlashType::None);
    EXPECT_EQ(sim.app.cartSizeMbit, 16) << "the accounting keeps the last size";
}

TEST_F(ScanTick, SppOnlyDeviceIsFoundInSppAfterOneEppProbe) {
    sim.insert(CartKind::Flash64M);
    sim.device.setEppCapable(false);
    tick();
    EXPECT_EQ(newLines(), (QStringList{"X-Changer detected at $0378. Using SPP-mode.",
                                       "X-Changer enabled.", "64 MBit catridge inserted."}));
    EXPECT_EQ(sim.link.panel().portLabel, "$0378/SPP");
    EXPECT_EQ(sim.link.mode(), TransferMode::Spp);
    // The chip was identified over SPP as well, so the fallback is a working mode and not just a
    // label.
    EXPECT_EQ(sim.link.flashType(), FlashType::Mbit64);
}

TEST_F(ScanTick, NoXChangerMethodDisablesOnceAndLeavesThePortAlone) {
    sim.insert(CartKind::PlainRom, plainRom());
    tick();
    ASSERT_TRUE(sim.link.panel().plainCartShown);
    newLines();
    sim.settings.ScanMethod = static_cast<std::uint8_t>(ScanMethod::None);
    tick();
    // Counted after the first tick with the new method, which may still have to shut the link
    // down. From here on the count must stand still.
    const std::uint64_t accesses = sim.device.accessCount();
    tick();
    tick();
    EXPECT_EQ(newLines(), QStringList{"X-Changer disabled."});
    EXPECT_EQ(sim.device.accessCount(), accesses);
    // Differs from unplugging, where the port stays remembered: with no method chosen the device
    // is forgotten.
    EXPECT_FALSE(sim.link.found());
    EXPECT_TRUE(sim.link.panel().plainCartShown) << "the picture is neither shown nor hidden";
}

TEST_F(ScanTick, FixedPortWithoutDeviceStaysSilent) {
    sim.settings.ScanMethod = static_cast<std::uint8_t>(ScanMethod::Port278);
    // The simulated device answers at 0x378, so this port stays dead. The setting and the link's
    // port are changed together, since the scan works with both.
    sim.link.choosePortAtStartup(ScanMethod::Port278, {}, 0);
    tick();
    tick();
    EXPECT_EQ(newLines(), QStringList{}) << "a fixed port that does not answer logs nothing";
    EXPECT_FALSE(sim.link.found());

    sim.settings.ScanMethod = static_cast<std::uint8_t>(ScanMethod::Port378);
    sim.link.choosePortAtStartup(ScanMethod::Port378, {}, 0);
    sim.insert(CartKind::Flash4M);
    tick();
    // A fixed port is not searched for, so the "detected" line is absent here too.
    EXPECT_EQ(newLines(), (QStringList{"X-Changer enabled.", "4 MBit catridge inserted."}));
}

TEST_F(ScanTick, PollingHeldBackTouchesNoPortButStillRefreshes) {
    int refreshes = 0;
    // A lambda connected without a context object runs directly inside the emit, so the count is
    // already right when the tick returns.
    QObject::connect(&sim.link, &XChangerLink::tickEnded, [&] { ++refreshes; });
    sim.app.pollingAllowed = false;
    sim.app.ready = true;
    sim.app.abortRequested = true;
    tick();
    // An exact zero is possible because nothing has touched this new device before. SimLink allows
    // polling by default, which is why the test withdraws it first.
    EXPECT_EQ(sim.device.accessCount(), 0u);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(sim.app.abortRequested) << "every tick clears a stale abort request";
    EXPECT_FALSE(sim.link.scanRunning());
}

TEST_F(ScanTick, SramTabSeesTheLinkState) {
    // Stands in for the tab that shows the save memory. Its analyse merely counts and does not
    // make the contents valid, so the test decides when the link should see them as valid.
    struct Tab final : ScanTickSram {
        bool tabShown() override { return true; }
        bool contentsValid() override { return valid; }
        void analyse() override { ++analyses; }
        void showLinkDown() override { ++downs; }
        bool valid = false;
        int analyses = 0, downs = 0;
    } tab;
    sim.link.setSramTab(&tab);
    sim.app.ready = true;
    sim.insert(CartKind::Flash4M);
    tick();
    EXPECT_EQ(tab.analyses, 1);
    tab.valid = true;
    tick();
    EXPECT_EQ(tab.analyses, 1) << "valid contents are not analysed again";
    sim.device.unplug();
    tick();
    EXPECT_EQ(tab.downs, 1);
    EXPECT_EQ(tab.analyses, 1);
}

TEST_F(ScanTick, OptionsPortChoiceForgetsTheDevice) {
    sim.insert(CartKind::Flash4M);
    tick();
    newLines();
    options::runPortAction(static_cast<int>(ScanMethod::Port278), {}, sim.link);
    EXPECT_EQ(sim.io.base(), 0x278);
    EXPECT_FALSE(sim.link.found());
    // Logged by the port action itself, since no tick has run since the log was emptied.
    EXPECT_EQ(newLines(), QStringList{"X-Changer disabled."});
    options::runPortAction(static_cast<int>(ScanMethod::Port378), {}, sim.link);
    // The port action is handed the link but not the settings, so the scan method has to be
    // brought into line here before the next tick.
    sim.settings.ScanMethod = static_cast<std::uint8_t>(ScanMethod::Port378);
    tick();
    EXPECT_EQ(newLines(), (QStringList{"X-Changer enabled.", "4 MBit catridge inserted."}));
}

TEST_F(ScanTick, JobStartedInsideATicksWaitIsRefusedNotHung) {
    sim.insert(CartKind::Flash4M);
    QTemporaryDir dir;
    const QString path = dir.filePath("game.gb");
    talvik::test::writeFile(path, talvik::test::makeRom({}));
    std::optional<FlashOutcome> nested;
    bool dropped = false;
    // A file dropped on the panel while the tick's own log line lets events run, once the
    // cartridge is known.
    sim.pump.onPump = [&] {
        // Waits until the chip is known, so that the refusal can only be blamed on the running
        // scan and not on a missing cartridge.
        if (dropped || !sim.link.scanRunning() || sim.link.flashType() == FlashType::None) return;
        // Set before the job is called, because a pump from inside the job would otherwise enter
        // here again and start another one.
        dropped = true;
        nested = sim.job.flashRomFile(path);
    };
    tick();
    // Must be an ASSERT: the next line dereferences the optional, which is undefined if the
    // callback never started a job.
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(*nested, FlashOutcome::Refused);
    EXPECT_TRUE(newLines().contains("FLASH ERROR: X-Changer busy."));
    EXPECT_EQ(sim.messages.shown, QStringList{"ERROR: X-Changer busy."});
    // The refused job must leave the state of the tick alone, and the tick must still end normally
    // afterwards.
    EXPECT_FALSE(sim.link.scanRunning());
    EXPECT_FALSE(sim.link.flashRunning());
}
