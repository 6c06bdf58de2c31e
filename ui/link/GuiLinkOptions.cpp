/*
 * Turns the command line into a choice between one named port and the configured ones, then opens
 * it. takeGuiLinkOptions removes the simulator options first, so takePortArguments never meets
 * them, and a simulated port leaves as an ordinary named port. openGuiLink then needs only to look
 * whether namedPort is set.
 */
#include "ui/link/GuiLinkOptions.h"

#include "link/LinkSession.h"

#include <QDir>

namespace talvik::ui::link {

namespace {

const QString kSimulate = QStringLiteral("--simulate");
const QString kSimulateWithoutPort = QStringLiteral("--simulate-without-port");

struct SimulatorChoice {
    QString dir;
    bool forMissingPort = false;
};

// Only looks: the option stays in the list for takePortArguments to remove.
bool namesPort(const QStringList& args) {
    for (const QString& arg : args)
        if (arg == QLatin1String("--port") || arg.startsWith(QLatin1String("--port="))) return true;
    return false;
}

// Removes every --simulate[=DIR] and --simulate-without-port[=DIR]; the last one wins, as for
// the other options.
std::optional<SimulatorChoice> takeSimulate(QStringList& args, const QString& defaultDir) {
    std::optional<SimulatorChoice> choice;
    // The index moves on only when nothing was removed, since a removal shifts the next argument
    // into the same place.
    for (int i = 0; i < args.size();) {
        // This refers into the list, so it must not be read after removeAt.
        const QString& arg = args.at(i);
        bool taken = false;
        for (const QString& name : {kSimulate, kSimulateWithoutPort}) {
            // Demanding the exact name or the name plus '=' keeps --simulate from matching
            // --simulate-without-port.
            if (arg != name && !arg.startsWith(name + QLatin1Char('='))) continue;
            // Both --simulate and --simulate= leave this empty and get the default folder;
            // --simulate=carts gives "carts".
            const QString named = arg.mid(name.size() + 1);
            choice =
                SimulatorChoice{named.isEmpty() ? defaultDir : named, name == kSimulateWithoutPort};
            taken = true;
        }
        if (taken) {
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    return choice;
}

}  // namespace

std::optional<GuiLinkOptions> takeGuiLinkOptions(QStringList& args,
                                                 const QString& defaultSimulatorDir,
                                                 QString* error) {
    const std::optional<SimulatorChoice> simulator = takeSimulate(args, defaultSimulatorDir);
    const bool portNamed = namesPort(args);
    if (simulator && portNamed) {
        if (error)
            *error = QStringLiteral("--simulate and --port name two ports; give one of them");
        return std::nullopt;
    }
    const std::optional<talvik::link::PortArguments> ports =
        talvik::link::takePortArguments(args, error);
    if (!ports) return std::nullopt;

    GuiLinkOptions options;
    options.traceFile = ports->traceFile;
    if (simulator) {
        const auto port =
            talvik::link::parsePortOption(QStringLiteral("sim:") + simulator->dir, error);
        if (!port) return std::nullopt;
        // The trace file goes in here too, as openGuiLink hands a named port's session nothing
        // else.
        options.namedPort = talvik::link::PortArguments{*port, ports->traceFile};
        if (simulator->forMissingPort)
            options.startNotice = QStringLiteral("Virtual cartridge in ") +
                                  QDir::toNativeSeparators(simulator->dir) +
                                  QStringLiteral(": no parallel port found.");
    } else if (portNamed) {
        options.namedPort = ports;
    }
    return options;
}

bool openGuiLink(talvik::link::LinkSession& session, const GuiLinkOptions& options,
                 QString* error) {
    // The port is opened at once only if the session accepted it; otherwise the first failure is
    // the result.
    if (options.namedPort)
        return session.open(*options.namedPort, error) && session.openNamedPortNow(error);
    return session.openConfigured(options.traceFile, error);
}

}  // namespace talvik::ui::link
