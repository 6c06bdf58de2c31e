/*
 * Checks how Windows platform ids become OS kinds and when the driver step opens its driver. The
 * step gets its opener as a callback, so a counter and a canned result replace a real driver; run
 * decides by OS kind and setting, and the log shows the outcome.
 */
#include "link/IoDriver.h"

#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::link;

// Platform id 1 is the Windows 9x family and 2 is NT; the other ids tried give 2.
TEST(OsKind, FromPlatformId) {
    EXPECT_EQ(osKindFromPlatformId(1), 0);
    EXPECT_EQ(osKindFromPlatformId(2), 1);
    EXPECT_EQ(osKindFromPlatformId(0), 2);
    EXPECT_EQ(osKindFromPlatformId(3), 2);
#ifndef Q_OS_WIN
    EXPECT_EQ(detectOsKind(), 2);
#endif
}

TEST(IoDriverStep, OpensOnlyOnTheNtFamilyWithSupportOn) {
    struct Case {
        std::uint8_t osKind;
        bool ntSupport;
        bool opens;
        int opened;
        const char* logged;
    };
    for (const Case c : {Case{1, true, true, 1, "GIVEIO.SYS initialized."},
                         Case{1, true, false, 1, "WARNING: Failed to initialize GIVEIO.SYS."},
                         Case{1, false, true, 0, nullptr}, Case{0, true, true, 0, nullptr},
                         Case{2, true, true, 0, nullptr}}) {
        ManualTickSource ticks;
        NullEventPump pump;
        Log log(ticks, pump);
        int opened = 0;
        IoDriverStep step([&] {
            ++opened;
            return c.opens;
        });
        step.run(c.osKind, c.ntSupport, log);
        EXPECT_EQ(opened, c.opened);
        if (c.logged) {
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().first().endsWith(QString::fromLatin1(c.logged)));
        } else {
            EXPECT_TRUE(log.lines().isEmpty()) << "nothing logged, the trace label is hidden";
        }
        // Where run opened nothing, this call may be the first to reach the opener, so the bound
        // is one and not c.opened.
        step.openIoDriver();
        EXPECT_LE(opened, 1) << "a second call opens nothing";
    }
}
