#include "link/JobTotals.h"

namespace talvik::link {

QString jobTotalsText(const QString& job, double seconds, std::int64_t bytes,
                      std::optional<double> virtualSeconds) {
    const double rate = seconds > 0 ? bytes / 1024.0 / seconds : 0.0;
    QString line = job + QStringLiteral(" took %1 s for %2 bytes (%3 KB/s)")
                             .arg(seconds, 0, 'f', 1)
                             .arg(bytes)
                             .arg(rate, 0, 'f', 1);
    if (virtualSeconds)
        line += QStringLiteral(", %1 s on the simulated hardware").arg(*virtualSeconds, 0, 'f', 1);
    return line + QLatin1Char('.');
}

}  // namespace talvik::link
