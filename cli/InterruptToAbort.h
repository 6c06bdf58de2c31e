#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"

namespace talvik::cli {

// While it lives, the first Ctrl+C (SIGINT) is only noted: as the link's event pump it asks for
// the abort that Ctrl+C asks for in the window, and long commands look at interrupted() between
// banks, so that they stop there and still finish what must be finished, the trace file above
// all. A second Ctrl+C ends the program at once.
class InterruptToAbort final : public EventPump {
public:
    explicit InterruptToAbort(AppState& app);
    ~InterruptToAbort() override;
    InterruptToAbort(const InterruptToAbort&) = delete;
    InterruptToAbort& operator=(const InterruptToAbort&) = delete;

    void pumpEvents() override;
    static bool interrupted();

private:
    AppState& m_app;
};

// The exit code of a command stopped by Ctrl+C, as shells report a program ended by SIGINT.
inline constexpr int kExitInterrupted = 130;

}  // namespace talvik::cli
