#pragma once

#include <cstdint>

namespace talvik {

class TickSource;

// Long operations hand control back to the user interface through this, so the window stays
// alive and the abort key is seen. The GUI lets Qt process pending events; the CLI and tests
// use a pump of their own.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pumpEvents() = 0;
    // Events run now, even where a pump is throttled: a flash job between two banks, where an
    // abort must be seen before the next bank starts.
    virtual void pumpEventsNow() { pumpEvents(); }
};

// For callers that have no event loop to serve (the command line, most tests).
class NullEventPump final : public EventPump {
public:
    void pumpEvents() override {}
};

// Pumps whatever the running QCoreApplication (GUI or not) has pending.
class QtEventPump final : public EventPump {
public:
    void pumpEvents() override;
};

// Passes a pump on only once `intervalMs` have passed since the last one ended. The flash
// writers pump per byte and per status poll, far more often than a window can use: through this
// such a call costs a clock reading, and events still run every interval.
class ThrottledEventPump final : public EventPump {
public:
    ThrottledEventPump(EventPump& inner, TickSource& ticks, std::uint32_t intervalMs);
    void pumpEvents() override;
    void pumpEventsNow() override;

private:
    EventPump& m_inner;
    TickSource& m_ticks;
    std::uint32_t m_intervalMs;
    std::uint32_t m_lastEnd = 0;
    bool m_pumped = false;
};

}  // namespace talvik
