#pragma once

#include "link/PortBackend.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct parport;
struct parport_list;

namespace talvik {
class Log;
}

namespace talvik::link {

// Real parallel ports through libieee1284 (ppdev, no root needed for members of group lp). The
// first two ports the library lists stand in for the BIOS's LPT1 and LPT2. A port that cannot
// be opened reads 0xFF everywhere, like a port with nothing attached, and says why once.
class Ieee1284Backend final : public PortBackend {
public:
    explicit Ieee1284Backend(Log& log);
    ~Ieee1284Backend() override;
    Ieee1284Backend(const Ieee1284Backend&) = delete;
    Ieee1284Backend& operator=(const Ieee1284Backend&) = delete;

    void out(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t in(std::uint16_t address) override;
    std::uint16_t biosPortBase(int n) override;
    std::uint32_t tickMs() override;

    int portCount() const { return static_cast<int>(m_ports.size()); }
    // Base address of the port behind a device such as /dev/parport0, or of "parport0".
    std::optional<std::uint16_t> baseOfDevice(const QString& device) const;
    // Opens and claims the port at `base` now rather than at its first access, so that a port
    // the user named is found unusable at once; `why` says what is wrong. Not logged.
    bool openNow(std::uint16_t base, QString* why);

private:
    struct Port {
        parport* port = nullptr;
        std::uint16_t base = 0;
        QString name;
        bool tried = false;
        bool usable = false;
    };
    Port* portFor(std::uint16_t address, int* offset);
    Port* portAt(std::uint16_t address, int* offset);
    bool ensureOpen(Port& port);
    bool tryOpen(Port& port, QString* why);

    Log& m_log;
    std::unique_ptr<parport_list> m_list;
    std::vector<Port> m_ports;
    bool m_missingPortWarned = false;
};

}  // namespace talvik::link
