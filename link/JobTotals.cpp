/*
 * Turns a job's elapsed time and byte count into its closing log line, with a clock that pairs a
 * wall timer with the port's own tick, both started on construction.
 */
#include "link/JobTotals.h"

#include "link/PortIo.h"

namespace talvik::link {

QString jobTotalsText(const QString& job, double seconds, std::int64_t bytes,
                      std::optional<double> virtualSeconds) {
    // 524288 bytes in 12.3 s are 512 KB / 12.3 = 41.6 KB/s. A time of zero gives 0.0 instead of a
    // division by zero.
    const double rate = seconds > 0 ? bytes / 1024.0 / seconds : 0.0;
    QString line = job + QStringLiteral(" took %1 s for %2 bytes (%3 KB/s)")
                             .arg(seconds, 0, 'f', 1)
                             .arg(bytes)
                             .arg(rate, 0, 'f', 1);
    if (virtualSeconds)
        line += QStringLiteral(", %1 s on the simulated hardware").arg(*virtualSeconds, 0, 'f', 1);
    return line + QLatin1Char('.');
}

JobClock::JobClock(PortIo& io) : m_io(io), m_startMs(io.nowMs()) {
    m_wall.start();
}

std::optional<double> JobClock::virtualSeconds() {
    if (!m_io.clockIsVirtual()) return std::nullopt;
    // The unsigned difference survives a tick wrap: from 0xFFFFFF00 to 0x00000100 is 512 ms, so
    // 0.512 s.
    return static_cast<std::int32_t>(m_io.nowMs() - m_startMs) / 1000.0;
}

QString JobClock::totalsText(const QString& job, std::int64_t bytes) {
    const double wall = seconds();
    return jobTotalsText(job, wall, bytes, virtualSeconds());
}

}  // namespace talvik::link
