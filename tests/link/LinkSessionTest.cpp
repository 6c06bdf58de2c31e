/*
 * Opens link sessions from port arguments and checks which port they end up using. open picks the
 * port, scan probes it, and finish closes a simulated session and can still fail. Settings are
 * passed in from outside, which lets a test see whether a session altered them.
 */
#include "link/LinkSession.h"

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::link;

TEST(LinkSession, NamedPortWinsOverTheStoredMethodWithoutChangingIt) {
    QTemporaryDir dir;
    ManualTickSource ticks;
    NullEventPump pump;
    Log log(ticks, pump);
    AppState app;
    Settings settings;
    // With the stored method set to None, an enabled link can only come from the named port.
    settings.ScanMethod = static_cast<std::uint8_t>(ScanMethod::None);
    LinkSession session(log, app, settings, pump);
    PortArguments arguments;
    arguments.port = *parsePortOption(QStringLiteral("sim:") + dir.filePath("cart"), nullptr);
    QString error;
    ASSERT_TRUE(session.open(arguments, &error)) << error.toStdString();
    EXPECT_TRUE(session.simulated());
    session.scan();
    EXPECT_TRUE(session.link().enabled());
    EXPECT_EQ(session.link().flashType(), FlashType::Mbit64);
    EXPECT_EQ(settings.ScanMethod, static_cast<std::uint8_t>(ScanMethod::None));
    ASSERT_TRUE(session.finish(&error)) << error.toStdString();
}

TEST(LinkSession, FixedAddressIsProbedThere) {
    ManualTickSource ticks;
    NullEventPump pump;
    Log log(ticks, pump);
    AppState app;
    Settings settings;
    LinkSession session(log, app, settings, pump);
    PortArguments arguments;
    arguments.port = *parsePortOption(QStringLiteral("0x3bc"), nullptr);
    QString error;
    ASSERT_TRUE(session.open(arguments, &error)) << error.toStdString();
    EXPECT_FALSE(session.simulated());
    EXPECT_EQ(session.io().base(), 0x3BC);
    // Only the base is checked, not whether a device answered, so the result does not depend on
    // what is attached to the machine.
    session.scan();
    EXPECT_EQ(session.io().base(), 0x3BC) << "a fixed port is not searched elsewhere";
}
