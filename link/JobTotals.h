#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::link {

class PortIo;

// The line a job of the link ends with in the log: "Flash job took 12.3 s for 524288 bytes
// (41.6 KB/s)." and, on the simulator, the simulated hardware's own time as well.
QString jobTotalsText(const QString& job, double seconds, std::int64_t bytes,
                      std::optional<double> virtualSeconds);

// Times a job from its making: as the user waits for it, and on the simulator also in the
// simulated hardware's own time.
class JobClock final {
public:
    explicit JobClock(PortIo& io);

    double seconds() const { return m_wall.elapsed() / 1000.0; }
    std::optional<double> virtualSeconds();
    // The job's closing line, for `bytes` moved so far.
    QString totalsText(const QString& job, std::int64_t bytes);

private:
    PortIo& m_io;
    std::uint32_t m_startMs;
    QElapsedTimer m_wall;
};

}  // namespace talvik::link
