#pragma once

#include "ScriptedPort.h"
#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/PortIo.h"
#include "link/XChangerLink.h"
#include "support/TestSupport.h"

#include <QStringList>

namespace talvik::link::test {

// The whole link over a scripted port, with nothing pumped and a clock that only moves when told.
struct ScriptedLink {
    ScriptedPort port;
    NullEventPump pump;
    ManualTickSource ticks;
    Log log{ticks, pump};
    AppState app;
    Settings settings;
    PortIo io{port, pump};
    XChangerLink link{io, log, app, settings};

    QStringList messagesLogged() const { return talvik::test::logMessages(log.lines()); }
};

}  // namespace talvik::link::test
