#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"

namespace talvik::cli {

// While it lives, Ctrl+C (SIGINT) asks for the abort that Ctrl+C asks for in the window: a flash
// job stops after the bank it is writing and says "Flash-process aborted by user.". It is the
// event pump of the link meanwhile, which is where the job looks. A second Ctrl+C ends the
// program at once.
class InterruptToAbort final : public EventPump {
public:
    explicit InterruptToAbort(AppState& app);
    ~InterruptToAbort() override;
    InterruptToAbort(const InterruptToAbort&) = delete;
    InterruptToAbort& operator=(const InterruptToAbort&) = delete;

    void pumpEvents() override;

private:
    AppState& m_app;
};

}  // namespace talvik::cli
