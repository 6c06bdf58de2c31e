#include "link/Ieee1284Backend.h"

#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::link;

// Whatever this machine has, a port that cannot be used must look like a port with nothing on
// it and say why once, not on every access.
TEST(Ieee1284Backend, UnusablePortReadsAsEmptyAndWarnsOnce) {
    ManualTickSource ticks;
    NullEventPump pump;
    Log log(ticks, pump);
    Ieee1284Backend backend(log);
    const std::uint16_t base = backend.biosPortBase(1) ? backend.biosPortBase(1) : 0x3BC;
    for (int i = 0; i < 10; ++i) {
        backend.out(base + 2, 0x01);
        backend.out(base + 3, 0x02);
        const std::uint8_t status = backend.in(base + 1);
        if (log.lines().isEmpty()) GTEST_SKIP() << "this machine has a usable parallel port";
        EXPECT_EQ(status, 0xFF);
        EXPECT_EQ(backend.in(base + 4), 0xFF);
    }
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains("WARNING: ")) << log.lines().first().toStdString();
    EXPECT_EQ(backend.biosPortBase(3), 0) << "only LPT1 and LPT2 exist";
}

// A port the user named is tried at once; what is wrong is said by the caller, so the probes
// that follow on the same port add no second line.
TEST(Ieee1284Backend, OpeningANamedPortAtOnceSaysWhyItFails) {
    ManualTickSource ticks;
    NullEventPump pump;
    Log log(ticks, pump);
    Ieee1284Backend backend(log);
    struct Case {
        std::uint16_t base;
        const char* reason;
    };
    for (const Case& c : {Case{0x1230, "no parallel port of this machine has the address $1230"},
                          Case{backend.biosPortBase(1), "cannot open the parallel port "}}) {
        if (c.base == 0) continue;
        QString why;
        if (backend.openNow(c.base, &why)) GTEST_SKIP() << "this machine has a usable port";
        EXPECT_TRUE(why.startsWith(QLatin1String(c.reason))) << why.toStdString();
        backend.out(c.base + 2, 0x01);
        EXPECT_EQ(backend.in(c.base + 1), 0xFF);
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}
