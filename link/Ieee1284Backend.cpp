#include "link/Ieee1284Backend.h"

#include "app/Log.h"

#include <ieee1284.h>

#include <QFileInfo>
#include <chrono>
#include <cstring>

namespace talvik::link {

namespace {

QString hexBase(std::uint16_t base) {
    return QStringLiteral("$%1").arg(base, 4, 16, QLatin1Char('0')).toUpper();
}

QString openError(int code) {
    switch (code) {
        case E1284_NOTAVAIL:
            return QStringLiteral("the access method is not available");
        case E1284_INIT:
            return QStringLiteral("the port could not be initialised");
        case E1284_NOMEM:
            return QStringLiteral("out of memory");
        case E1284_NOTIMPL:
            return QStringLiteral("not supported on this system");
        case E1284_SYS:
            return QString::fromLocal8Bit(std::strerror(errno));
        default:
            return QStringLiteral("error %1").arg(code);
    }
}

}  // namespace

Ieee1284Backend::Ieee1284Backend(Log& log) : m_log(log), m_list(std::make_unique<parport_list>()) {
    m_list->portc = 0;
    m_list->portv = nullptr;
    if (ieee1284_find_ports(m_list.get(), 0) != E1284_OK) return;
    for (int i = 0; i < m_list->portc; ++i) {
        parport* p = m_list->portv[i];
        Port port;
        port.port = p;
        port.base = static_cast<std::uint16_t>(p->base_addr);
        port.name =
            p->filename ? QString::fromLocal8Bit(p->filename) : QString::fromLocal8Bit(p->name);
        m_ports.push_back(port);
    }
}

Ieee1284Backend::~Ieee1284Backend() {
    for (Port& port : m_ports) {
        if (!port.usable) continue;
        ieee1284_release(port.port);
        ieee1284_close(port.port);
    }
    if (m_list->portv) ieee1284_free_ports(m_list.get());
}

std::optional<std::uint16_t> Ieee1284Backend::baseOfDevice(const QString& device) const {
    const QString wanted = QFileInfo(device).fileName();
    for (int i = 0; i < m_list->portc; ++i) {
        const parport* p = m_list->portv[i];
        const QString file = p->filename ? QString::fromLocal8Bit(p->filename) : QString();
        if (file == device || QString::fromLocal8Bit(p->name) == wanted ||
            QFileInfo(file).fileName() == wanted)
            return static_cast<std::uint16_t>(p->base_addr);
    }
    return std::nullopt;
}

Ieee1284Backend::Port* Ieee1284Backend::portAt(std::uint16_t address, int* offset) {
    for (Port& port : m_ports) {
        if (address >= port.base && address < port.base + 5) {
            *offset = address - port.base;
            return &port;
        }
    }
    return nullptr;
}

Ieee1284Backend::Port* Ieee1284Backend::portFor(std::uint16_t address, int* offset) {
    Port* port = portAt(address, offset);
    // Said once: the link probes a fixed port on every scan tick.
    if (!port && !m_missingPortWarned) {
        m_missingPortWarned = true;
        m_log.append(QStringLiteral("WARNING: No parallel port of this machine has the address ") +
                     hexBase(address) + QStringLiteral("."));
    }
    return port;
}

bool Ieee1284Backend::tryOpen(Port& port, QString* why) {
    if (port.tried) {
        if (!port.usable && why) *why = QStringLiteral("it could not be opened before");
        return port.usable;
    }
    port.tried = true;
    int capabilities = 0;
    int code = ieee1284_open(port.port, 0, &capabilities);
    if (code == E1284_OK) {
        code = ieee1284_claim(port.port);
        if (code != E1284_OK) ieee1284_close(port.port);
    }
    if (code != E1284_OK) {
        if (why)
            *why = QStringLiteral("cannot open the parallel port ") + port.name +
                   QStringLiteral(" at ") + hexBase(port.base) + QStringLiteral(": ") +
                   openError(code);
        return false;
    }
    port.usable = true;
    return true;
}

bool Ieee1284Backend::ensureOpen(Port& port) {
    if (port.tried) return port.usable;
    QString why;
    if (tryOpen(port, &why)) return true;
    why[0] = why[0].toUpper();
    m_log.append(QStringLiteral("WARNING: ") + why + QStringLiteral("."));
    return false;
}

bool Ieee1284Backend::openNow(std::uint16_t base, QString* why) {
    int offset = 0;
    Port* port = portAt(base, &offset);
    if (!port) {
        // The caller tells the user; the probes that may follow need not say it again.
        m_missingPortWarned = true;
        if (why)
            *why =
                QStringLiteral("no parallel port of this machine has the address ") + hexBase(base);
        return false;
    }
    return tryOpen(*port, why);
}

// libieee1284 speaks in line levels; the PC registers have some lines inverted, and the link
// is written against the registers.
void Ieee1284Backend::out(std::uint16_t address, std::uint8_t value) {
    int offset = 0;
    Port* port = portFor(address, &offset);
    if (!port || !ensureOpen(*port)) return;
    char byte = static_cast<char>(value);
    switch (offset) {
        case 0:
            ieee1284_write_data(port->port, value);
            break;
        case 2:
            ieee1284_write_control(port->port, value ^ C1284_INVERTED);
            break;
        case 3:
            ieee1284_epp_write_addr(port->port, 0, &byte, 1);
            break;
        case 4:
            ieee1284_epp_write_data(port->port, 0, &byte, 1);
            break;
        default:
            break;  // the status register cannot be written through the library
    }
}

std::uint8_t Ieee1284Backend::in(std::uint16_t address) {
    int offset = 0;
    Port* port = portFor(address, &offset);
    if (!port || !ensureOpen(*port)) return 0xFF;
    switch (offset) {
        case 0:
            return static_cast<std::uint8_t>(ieee1284_read_data(port->port));
        case 1:
            return static_cast<std::uint8_t>(ieee1284_read_status(port->port) ^ S1284_INVERTED);
        case 2:
            return static_cast<std::uint8_t>(ieee1284_read_control(port->port) ^ C1284_INVERTED);
        case 4: {
            char byte = '\xFF';
            ieee1284_epp_read_data(port->port, 0, &byte, 1);
            return static_cast<std::uint8_t>(byte);
        }
        default:
            return 0xFF;
    }
}

std::uint16_t Ieee1284Backend::biosPortBase(int n) {
    if (n < 1 || n > static_cast<int>(m_ports.size()) || n > 2) return 0;
    return m_ports[n - 1].base;
}

std::uint32_t Ieee1284Backend::tickMs() {
    using namespace std::chrono;
    static const auto origin = steady_clock::now();
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now() - origin).count());
}

}  // namespace talvik::link
