#pragma once

#include "link/Ieee1284System.h"
#include "link/PortBackend.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace talvik {
class Log;
}

namespace talvik::link {

// Real parallel ports through libieee1284 (ppdev, no root needed for members of group lp). The
// first two ports the library lists stand in for the BIOS's LPT1 and LPT2. A port that cannot
// be opened reads 0xFF everywhere, like a port with nothing attached, says why once, and is
// tried again now and then.
//
// Nothing here may block: ppdev loops in the kernel on an EPP read that no device answers, so
// every EPP transfer is non-blocking. A transfer the device leaves unanswered reads 0xFF and is
// counted; the driver clears the port's EPP time-out flag as it gives up (the status register,
// where the protocol would clear it, cannot be written through the library). A port whose calls
// fail (gone, I/O errors) is closed and its failure kept for the link to act on.
class Ieee1284Backend final : public PortBackend {
public:
    explicit Ieee1284Backend(Log& log, Ieee1284System& system = systemIeee1284());
    ~Ieee1284Backend() override;
    Ieee1284Backend(const Ieee1284Backend&) = delete;
    Ieee1284Backend& operator=(const Ieee1284Backend&) = delete;

    void out(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t in(std::uint16_t address) override;
    void outBlock(std::uint16_t address, const std::uint8_t* bytes, std::size_t count) override;
    void inBlock(std::uint16_t address, std::uint8_t* bytes, std::size_t count) override;
    std::uint16_t biosPortBase(int n) override;
    std::uint32_t tickMs() override { return m_system.tickMs(); }

    std::uint64_t unansweredTransfers() const override { return m_unanswered; }
    std::optional<QString> portFailure() const override { return m_failure; }
    void acknowledgePortFailure() override;

    int portCount() const { return static_cast<int>(m_ports.size()); }
    // Base address of the port behind a device such as /dev/parport0, or of "parport0".
    std::optional<std::uint16_t> baseOfDevice(const QString& device) const;
    // Opens and claims the port at `base` now rather than at its first access, so that a port
    // the user named is found unusable at once; `why` says what is wrong. Not logged.
    bool openNow(std::uint16_t base, QString* why);

private:
    enum class State { Untried, Open, Unusable, Failed };
    struct Port {
        parport* port = nullptr;
        std::uint16_t base = 0;
        QString device;  // "/dev/parport0"; empty for a port the library reaches another way
        State state = State::Untried;
        std::uint32_t retryAtMs = 0;  // an unusable port is tried again from then on
    };

    Port* portFor(std::uint16_t address, int* offset);
    Port* portAt(std::uint16_t address, int* offset);
    bool mayTryOpen(Port& port);
    bool ensureOpen(Port& port);
    bool tryOpen(Port& port, QString* why);
    QString whyNotOpened(const Port& port, int code, int error, bool claiming);
    QString whyNoNode();

    void eppWrite(Port& port, bool address, const std::uint8_t* bytes, std::size_t count);
    void eppRead(Port& port, std::uint8_t* bytes, std::size_t count);
    // False when the port failed; the result of a status read otherwise.
    bool readStatusRegister(Port& port, std::uint8_t* value);
    // Closes the port; its accesses read as nothing attached until the link acknowledges.
    void fail(Port& port, const QString& what, int error);

    Log& m_log;
    Ieee1284System& m_system;
    std::unique_ptr<parport_list> m_list;
    std::vector<Port> m_ports;
    bool m_missingPortWarned = false;
    QSet<QString> m_warnedReasons;
    std::uint64_t m_unanswered = 0;
    std::optional<QString> m_failure;
};

}  // namespace talvik::link
