/*
 * Formats throughput and remaining time as one line of text, with units chosen by size.
 */
#include "ui/link/JobRateText.h"

namespace talvik::ui::link {

QString jobRateText(double bytesPerSecond, int secondsLeft) {
    // A negative figure on either side suppresses the whole text; zero is a valid value for both.
    if (bytesPerSecond < 0.0 || secondsLeft < 0) return {};
    const QString rate =
        bytesPerSecond >= 1024.0 * 1024.0
            ? QString::number(bytesPerSecond / (1024.0 * 1024.0), 'f', 2) + QStringLiteral(" MB/s")
            : QString::number(bytesPerSecond / 1024.0, 'f', 1) + QStringLiteral(" KB/s");
    // 3725 seconds become 1:02:05, while 65 seconds become 1:05, without an hour and with unpadded
    // minutes.
    const int hours = secondsLeft / 3600;
    const int minutes = secondsLeft / 60 % 60;
    const QString seconds = QStringLiteral("%1").arg(secondsLeft % 60, 2, 10, QLatin1Char('0'));
    const QString left = hours > 0 ? QStringLiteral("%1:%2:%3")
                                         .arg(hours)
                                         .arg(minutes, 2, 10, QLatin1Char('0'))
                                         .arg(seconds)
                                   : QStringLiteral("%1:%2").arg(minutes).arg(seconds);
    return rate + QStringLiteral(", ") + left + QStringLiteral(" left");
}

}  // namespace talvik::ui::link
