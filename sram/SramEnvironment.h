#pragma once

#include "app/AppState.h"

namespace talvik {
class EventPump;
struct Settings;
namespace link {
class XChangerLink;
}
}  // namespace talvik

namespace talvik::sram {

// What the SRAM manager works with: the link, the program-wide state and the event pump.
struct SramEnvironment {
    link::XChangerLink& link;
    AppState& app;
    const Settings& settings;
    EventPump& pump;
};

// Keeps the scan tick off the port for as long as the SRAM manager uses it. A hold taken inside
// another one gives back what it found, so the outer one still holds.
class PollingHold final {
public:
    explicit PollingHold(AppState& app) : m_app(app), m_before(app.pollingAllowed) {
        m_app.pollingAllowed = false;
    }
    ~PollingHold() { m_app.pollingAllowed = m_before; }
    PollingHold(const PollingHold&) = delete;
    PollingHold& operator=(const PollingHold&) = delete;

private:
    AppState& m_app;
    bool m_before;
};

}  // namespace talvik::sram
