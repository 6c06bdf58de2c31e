#pragma once

#include "app/MessageBoxPort.h"
#include "link/FlashJob.h"
#include "support/FakePorts.h"
#include "support/SimulatedLink.h"

namespace talvik::link::test {

using talvik::test::CallbackPump;
using talvik::test::RecordingMessages;

// The whole link over the simulated X-Changer on LPT1, with the scan in automatic mode.
struct SimLink : talvik::test::OwnSimulatedLink<CallbackPump> {
    RecordingMessages messages;
    FlashJob job{link, messages};

    SimLink() { app.pollingAllowed = true; }
};

}  // namespace talvik::link::test
