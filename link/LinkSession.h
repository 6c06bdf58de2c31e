#pragma once

#include "link/FlashJob.h"
#include "link/Ieee1284System.h"
#include "link/PortOption.h"
#include "link/PortTraceFile.h"
#include "link/XChangerLink.h"

#include <QString>
#include <memory>
#include <optional>

namespace talvik {
class EventPump;
class Log;
class MessageBoxPort;
struct AppState;
struct Settings;
}  // namespace talvik

namespace talvik::link::sim {
class VirtualXChanger;
}

namespace talvik::link {

class Ieee1284Backend;

// The port a user named, opened: the backend behind it (a real port or the simulated X-Changer),
// the PortIo and link over it, the optional trace file, and the port choice the name implies.
// The command line and the window's --simulate/--trace options both start the link through it.
class LinkSession final {
public:
    // Real ports go through `ports`: this machine's libieee1284 unless a test says otherwise.
    LinkSession(Log& log, AppState& app, const Settings& settings, EventPump& pump,
                Ieee1284System& ports = systemIeee1284());
    ~LinkSession();

    // The port the user named: it is searched for as named, whatever the stored scan method.
    bool open(const PortArguments& arguments, QString* error);
    // Real ports, searched for as the settings say (the window's normal start; the caller then
    // makes the start-up port choice).
    bool openConfigured(const QString& traceFile, QString* error);
    // Opens the real port that open() was given at once, so the window can tell the user right
    // away when it cannot be had; true for the simulator and for "auto", which searches.
    bool openNamedPortNow(QString* error);
    // One scan tick: finds the X-Changer, enables the link and identifies the flash chip.
    void scan();
    // Completes the trace file and keeps the simulated cartridge's contents.
    bool finish(QString* error);

    XChangerLink& link() { return *m_link; }
    PortIo& io() { return *m_io; }
    bool simulated() const { return m_simulator != nullptr; }
    // The X-Changer is searched for on the ports of the machine rather than at one named port.
    bool searchesAutomatically() const { return !m_simulator && !m_namedBase; }

private:
    void createLink(PortBackend& backend);
    bool startTrace(const QString& traceFile, QString* error);

    Log& m_log;
    AppState& m_app;
    const Settings& m_settings;
    EventPump& m_pump;
    Ieee1284System& m_ports;
    std::unique_ptr<PortBackend> m_backend;
    Ieee1284Backend* m_realPort = nullptr;     // m_backend when it is a real port
    std::optional<std::uint16_t> m_namedBase;  // the fixed port open() was given
    std::unique_ptr<sim::VirtualXChanger> m_simulator;
    std::unique_ptr<PortIo> m_io;
    std::unique_ptr<XChangerLink> m_link;
    std::unique_ptr<PortTraceFile> m_trace;
};

}  // namespace talvik::link
