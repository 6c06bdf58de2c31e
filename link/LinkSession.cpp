/*
 * Builds the chain from backend to PortIo to link and settles which port the link searches. One of
 * the two opening calls has to succeed before the link is used, because PortIo and link are made
 * there. A named port becomes a fixed base with the scan method overridden to match; the simulator
 * and "auto" leave the base empty. The trace is attached last, and finish() detaches it before
 * completing its file and saving the simulator.
 */
#include "link/LinkSession.h"

#include "app/AppState.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "link/Ieee1284Backend.h"
#include "link/sim/VirtualXChanger.h"

#include <QFileInfo>

namespace talvik::link {

LinkSession::LinkSession(Log& log, AppState& app, const Settings& settings, EventPump& pump,
                         Ieee1284System& ports)
    : m_log(log), m_app(app), m_settings(settings), m_pump(pump), m_ports(ports) {}

// Defined here because unique_ptr needs the complete simulator type to destroy it, and the header
// only declares that type.
LinkSession::~LinkSession() = default;

void LinkSession::createLink(PortBackend& backend) {
    m_io = std::make_unique<PortIo>(backend, m_pump);
    m_link = std::make_unique<XChangerLink>(*m_io, m_log, m_app, m_settings);
}

bool LinkSession::startTrace(const QString& traceFile, QString* error) {
    if (traceFile.isEmpty()) return true;
    m_trace = std::make_unique<PortTraceFile>(traceFile);
    if (!m_trace->open(error)) return false;
    // Attached only once the file is open, so a failed opening leaves the PortIo untraced.
    m_io->setTrace(m_trace.get());
    return true;
}

// Sets neither a named base nor a scan method override, so the link keeps to the settings it was
// given.
bool LinkSession::openConfigured(const QString& traceFile, QString* error) {
    auto real = std::make_unique<Ieee1284Backend>(m_log, m_ports);
    // Taken before ownership moves into m_backend, which keeps the object alive for this plain
    // pointer.
    m_realPort = real.get();
    m_backend = std::move(real);
    createLink(*m_backend);
    return startTrace(traceFile, error);
}

bool LinkSession::open(const PortArguments& arguments, QString* error) {
    const PortOption& port = arguments.port;
    Ieee1284Backend* real = nullptr;
    if (port.kind == PortOption::Kind::Simulator) {
        m_simulator = sim::VirtualXChanger::open(port.simulatorDir, error);
        if (!m_simulator) return false;
        createLink(m_simulator->backend());
        m_link->setVirtualCartridge(QFileInfo(port.simulatorDir).absoluteFilePath());
    } else {
        auto ieee = std::make_unique<Ieee1284Backend>(m_log, m_ports);
        real = ieee.get();
        m_realPort = real;
        m_backend = std::move(ieee);
        createLink(*m_backend);
    }

    // The port named here wins over the stored scan method, without changing the setting.
    std::optional<std::uint16_t> base;
    switch (port.kind) {
        case PortOption::Kind::Simulator:
        case PortOption::Kind::Auto:
            break;
        case PortOption::Kind::Lpt:
            // The lookup goes through the backend just made, so the PortIo has to exist before
            // this switch.
            base = m_io->biosPortBase(port.lpt);
            if (*base == 0) {
                if (error)
                    *error = QStringLiteral("there is no LPT%1 on this machine").arg(port.lpt);
                return false;
            }
            break;
        case PortOption::Kind::Address:
            base = port.address;
            break;
        case PortOption::Kind::Device:
            // `real` is null only for the simulator, which never reaches this case.
            base = real->baseOfDevice(port.device);
            if (!base) {
                if (error) *error = QStringLiteral("no parallel port %1").arg(port.device);
                return false;
            }
            break;
    }
    // Still empty for the simulator and for "auto"; openNamedPortNow() and searchesAutomatically()
    // rely on that.
    m_namedBase = base;
    if (base) {
        m_io->setBase(*base);
        m_link->setScanMethodOverride(ScanMethod::UserPort);
    } else {
        m_link->setScanMethodOverride(ScanMethod::Auto);
    }
    return startTrace(arguments.traceFile, error);
}

bool LinkSession::openNamedPortNow(QString* error) {
    if (!m_realPort || !m_namedBase) return true;
    return m_realPort->openNow(*m_namedBase, error);
}

void LinkSession::scan() {
    m_app.pollingAllowed = true;
    m_link->scanTick();
}

bool LinkSession::finish(QString* error) {
    bool ok = true;
    if (m_trace) {
        // Detached first, since the PortIo holds a plain pointer that would dangle after the reset
        // below.
        m_io->setTrace(nullptr);
        ok = m_trace->finish(error);
        m_trace.reset();
    }
    // The cartridge is saved even when the trace failed. In that case save() gets no error string,
    // so the trace's message is the one the caller sees.
    if (m_simulator && !m_simulator->save(ok ? error : nullptr)) ok = false;
    return ok;
}

}  // namespace talvik::link
