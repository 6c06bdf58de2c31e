#pragma once

namespace talvik {

// Long operations hand control back to the user interface through this, so the window stays
// alive and the abort key is seen. The GUI lets Qt process pending events; the CLI and tests
// use a pump of their own.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pumpEvents() = 0;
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

}  // namespace talvik
