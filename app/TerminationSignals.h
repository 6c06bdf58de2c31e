#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace talvik {

// SIGTERM, SIGHUP and SIGINT (what a logout, a shutdown, a closed terminal and Ctrl+C send) are
// turned into a call of `onSignal` from the event loop, so the run can end the way the user would
// end it. The handler itself only writes the signal's number into a pipe. One instance at a time;
// its destruction gives the signals their default actions back.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal,
                                QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool installed() const { return m_notifier != nullptr; }

private:
    void readSignals();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace talvik
