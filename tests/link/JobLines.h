#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace talvik::link::test {

// The closing line of a job of the link ("Flash job took 1.2 s for 32768 bytes (26.7 KB/s)."
// and, on the simulator, the hardware's own time), taken out of `lines` so that the rest
// compares exactly. Empty when there is no such line; `bytes` must match.
inline QString takeTotalsLine(QStringList& lines, qint64 bytes, bool simulated,
                              const QString& job = QStringLiteral("Flash job")) {
    const QRegularExpression shape(
        QStringLiteral("^") + QRegularExpression::escape(job) +
        QStringLiteral(" took [0-9]+\\.[0-9] s for ([0-9]+) bytes \\([0-9]+\\.[0-9] "
                       "KB/s\\)(, [0-9]+\\.[0-9] s on the simulated hardware)?\\.$"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = shape.match(lines[i]);
        if (!match.hasMatch()) continue;
        if (match.captured(1).toLongLong() != bytes || match.hasCaptured(2) != simulated)
            return QString();
        return lines.takeAt(i);
    }
    return QString();
}

}  // namespace talvik::link::test
