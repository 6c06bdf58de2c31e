#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::link {

// The line a job of the link ends with in the log: "Flash job took 12.3 s for 524288 bytes
// (41.6 KB/s)." and, on the simulator, the simulated hardware's own time as well.
QString jobTotalsText(const QString& job, double seconds, std::int64_t bytes,
                      std::optional<double> virtualSeconds);

}  // namespace talvik::link
