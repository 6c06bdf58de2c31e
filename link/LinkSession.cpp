#include "link/LinkSession.h"

#include "app/AppState.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "link/Ieee1284Backend.h"
#include "link/sim/VirtualXChanger.h"

namespace talvik::link {

LinkSession::LinkSession(Log& log, AppState& app, Settings& settings, EventPump& pump)
    : m_log(log), m_app(app), m_settings(settings), m_pump(pump) {}

LinkSession::~LinkSession() = default;

bool LinkSession::open(const PortArguments& arguments, QString* error) {
    const PortOption& port = arguments.port;
    PortBackend* backend = nullptr;
    Ieee1284Backend* real = nullptr;
    if (port.kind == PortOption::Kind::Simulator) {
        m_simulator = sim::VirtualXChanger::open(port.simulatorDir, error);
        if (!m_simulator) return false;
        backend = &m_simulator->backend();
    } else {
        auto ieee = std::make_unique<Ieee1284Backend>(m_log);
        real = ieee.get();
        m_backend = std::move(ieee);
        backend = m_backend.get();
    }
    m_io = std::make_unique<PortIo>(*backend, m_pump);
    m_link = std::make_unique<XChangerLink>(*m_io, m_log, m_app, m_settings);

    std::uint16_t base = 0;
    switch (port.kind) {
        case PortOption::Kind::Simulator:
        case PortOption::Kind::Auto:
            m_settings.ScanMethod = static_cast<std::uint8_t>(ScanMethod::Auto);
            break;
        case PortOption::Kind::Lpt:
            base = m_io->biosPortBase(port.lpt);
            if (base == 0) {
                if (error)
                    *error = QStringLiteral("there is no LPT%1 on this machine").arg(port.lpt);
                return false;
            }
            break;
        case PortOption::Kind::Address:
            base = port.address;
            break;
        case PortOption::Kind::Device: {
            const auto found = real->baseOfDevice(port.device);
            if (!found) {
                if (error) *error = QStringLiteral("no parallel port %1").arg(port.device);
                return false;
            }
            base = *found;
            break;
        }
    }
    if (base != 0) {
        m_settings.ScanMethod = static_cast<std::uint8_t>(ScanMethod::UserPort);
        m_settings.UserPort = QStringLiteral("$%1").arg(base, 0, 16);
        m_link->choosePortAtStartup(ScanMethod::UserPort, m_settings.UserPort, 0);
    }

    if (!arguments.traceFile.isEmpty()) {
        m_trace = std::make_unique<PortTraceFile>(arguments.traceFile);
        if (!m_trace->open(error)) return false;
        m_io->setTrace(m_trace.get());
    }
    return true;
}

void LinkSession::scan() {
    m_app.pollingAllowed = true;
    m_link->scanTick();
}

bool LinkSession::finish(QString* error) {
    bool ok = true;
    if (m_trace) {
        m_io->setTrace(nullptr);
        ok = m_trace->finish(error);
        m_trace.reset();
    }
    if (m_simulator && !m_simulator->save(ok ? error : nullptr)) ok = false;
    return ok;
}

}  // namespace talvik::link
