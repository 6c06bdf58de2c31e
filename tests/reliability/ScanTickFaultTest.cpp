#include "link/SimLink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::link;
using sim::CartKind;
using talvik::link::test::SimLink;

namespace {

// The scan tick struck at every one of its port accesses: by the cable coming out, or by the
// cartridge being swapped for another chip.
struct ScanTickFaults : ::testing::TestWithParam<bool> {
    std::unique_ptr<SimLink> found() {
        auto s = std::make_unique<SimLink>();
        s->device.setEppCapable(!GetParam());
        s->insert(CartKind::Flash16M);
        s->link.scanTick();
        EXPECT_EQ(s->link.flashType(), FlashType::Mbit16);
        return s;
    }
    static bool idle(SimLink& s) {
        return s.app.pollingAllowed && !s.link.scanRunning() && !s.link.flashRunning();
    }
};

}  // namespace

TEST_P(ScanTickFaults, EveryAccessOfATickSurvivesUnplugAndSwap) {
    const std::unique_ptr<SimLink> clean = found();
    const std::uint64_t start = clean->device.accessCount();
    clean->link.scanTick();
    const std::uint64_t accesses = clean->device.accessCount() - start;
    ASSERT_GT(accesses, 0u);

    int injected = 0;
    int survived = 0;
    int ticksForSwap = 0;
    for (std::uint64_t n = 1; n <= accesses; ++n) {
        SCOPED_TRACE("access " + std::to_string(n));
        {
            const std::unique_ptr<SimLink> s = found();
            s->device.atAccess(s->device.accessCount() + n, [&] { s->device.unplug(); });
            s->link.scanTick();
            s->link.scanTick();
            ++injected;
            const bool ok = idle(*s) && !s->link.enabled() &&
                            s->link.flashType() == FlashType::None &&
                            s->messagesLogged().contains(QStringLiteral("X-Changer disabled."));
            EXPECT_TRUE(ok) << s->messagesLogged().join('\n').toStdString();
            survived += ok;
        }
        {
            const std::unique_ptr<SimLink> s = found();
            s->device.atAccess(s->device.accessCount() + n, [&] {
                s->device.takeCartridge();
                s->insert(CartKind::Flash4M, talvik::test::makeRom({}));
            });
            // The tick that was cut into may leave the new chip busy with the tail of its command;
            // the ticks after it find the chip once that has ended.
            int ticks = 0;
            while (ticks < 5 && (ticks == 0 || s->link.flashType() != FlashType::Mbit4)) {
                s->link.scanTick();
                ++ticks;
            }
            ticksForSwap = std::max(ticksForSwap, ticks);
            ++injected;
            // A swap between two ticks is silent; the panel and the accounting follow the chip.
            const bool ok = idle(*s) && s->link.enabled() &&
                            s->link.flashType() == FlashType::Mbit4 && s->app.cartSizeMbit == 4 &&
                            s->link.panel().flash4Shown;
            EXPECT_TRUE(ok) << "enabled " << s->link.enabled() << ", flash type "
                            << int(s->link.flashType()) << ", size " << int(s->app.cartSizeMbit)
                            << "\n"
                            << s->messagesLogged().join('\n').toStdString();
            survived += ok;
        }
    }
    std::printf("[ FAULTS   ] scan tick: %d injected, %d survived; a swap found within %d ticks\n",
                injected, survived, ticksForSwap);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ScanTickFaults, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Spp" : "Epp"; });
