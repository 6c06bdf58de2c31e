#pragma once

#include "link/PortOption.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace talvik::link {
class LinkSession;
}

namespace talvik::ui::link {

// The window's port options: --simulate[=DIR] (the simulated X-Changer with its cartridge kept
// in DIR), --port PORT and --trace FILE as the command line has them. Without --simulate or
// --port the real ports are searched for as the settings say; the window never falls back to
// the simulator by itself. --simulate-without-port[=DIR] is --simulate for a caller that found
// no parallel port (scripts/run); the log then says why the cartridge is a virtual one.
struct GuiLinkOptions {
    std::optional<talvik::link::PortArguments> namedPort;
    QString traceFile;
    QString startNotice;  // the log line that says why, or empty
};

// Takes the options out of `args`. A bare --simulate keeps its cartridge in
// `defaultSimulatorDir`.
std::optional<GuiLinkOptions> takeGuiLinkOptions(QStringList& args,
                                                 const QString& defaultSimulatorDir,
                                                 QString* error);

// Opens the named port, or the configured real ports; the caller makes the start-up port choice
// only in the second case (see usesStoredPortChoice).
bool openGuiLink(talvik::link::LinkSession& session, const GuiLinkOptions& options, QString* error);
inline bool usesStoredPortChoice(const GuiLinkOptions& options) {
    return !options.namedPort.has_value();
}

}  // namespace talvik::ui::link
