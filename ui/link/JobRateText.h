#pragma once

#include <QString>

namespace talvik::ui::link {

// "21.4 KB/s, 0:42 left" for a running flash job; empty while there is nothing measured yet.
QString jobRateText(double bytesPerSecond, int secondsLeft);

}  // namespace talvik::ui::link
