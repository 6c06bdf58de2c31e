#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace talvik {
class Log;
}

namespace talvik::link {

// OsKind: 0 Windows 95/98, 1 NT family, 2 anything else; from GetVersionEx's platform id.
std::uint8_t osKindFromPlatformId(int platformId);
// The system this program runs on; only a Windows build can answer anything but 2.
std::uint8_t detectOsKind();

// Port access on the NT family needs the giveio driver opened once, for the whole run. The
// opening itself is the platform's; `openDriver` is called at most once per IoDriverStep.
class IoDriverStep final {
public:
    explicit IoDriverStep(std::function<bool()> openDriver) : m_open(std::move(openDriver)) {}

    // The start-up step: the phase label to the trace, then on the NT family with NT_support
    // on, the driver opened and the outcome logged. Elsewhere nothing is opened or logged.
    void run(std::uint8_t osKind, bool ntSupport, Log& log);
    // True when the driver is open; a second call opens nothing.
    bool openIoDriver();

private:
    std::function<bool()> m_open;
    bool m_tried = false;
    bool m_opened = false;
};

}  // namespace talvik::link
