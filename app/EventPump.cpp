#include "app/EventPump.h"

#include "app/TickSource.h"

#include <QCoreApplication>

namespace talvik {

void QtEventPump::pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

ThrottledEventPump::ThrottledEventPump(EventPump& inner, TickSource& ticks,
                                       std::uint32_t intervalMs)
    : m_inner(inner), m_ticks(ticks), m_intervalMs(intervalMs) {}

void ThrottledEventPump::pumpEvents() {
    // Signed, as every tick difference here: a counter that wraps does not stop the pumping.
    if (m_pumped && static_cast<std::int32_t>(m_ticks.nowMs() - m_lastEnd) <
                        static_cast<std::int32_t>(m_intervalMs))
        return;
    pumpEventsNow();
}

void ThrottledEventPump::pumpEventsNow() {
    m_inner.pumpEventsNow();
    m_lastEnd = m_ticks.nowMs();
    m_pumped = true;
}

}  // namespace talvik
