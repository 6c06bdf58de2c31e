#include "ui/link/GuiLinkOptions.h"

#include "link/LinkSession.h"

namespace talvik::linkui {

namespace {

const QString kSimulate = QStringLiteral("--simulate");

bool namesPort(const QStringList& args) {
    for (const QString& arg : args)
        if (arg == QLatin1String("--port") || arg.startsWith(QLatin1String("--port="))) return true;
    return false;
}

// Removes every --simulate / --simulate=DIR; the last one wins, as for the other options.
std::optional<QString> takeSimulate(QStringList& args, const QString& defaultDir) {
    std::optional<QString> dir;
    for (int i = 0; i < args.size();) {
        const QString& arg = args.at(i);
        if (arg == kSimulate) {
            dir = defaultDir;
        } else if (arg.startsWith(kSimulate + QLatin1Char('='))) {
            const QString named = arg.mid(kSimulate.size() + 1);
            dir = named.isEmpty() ? defaultDir : named;
        } else {
            ++i;
            continue;
        }
        args.removeAt(i);
    }
    return dir;
}

}  // namespace

std::optional<GuiLinkOptions> takeGuiLinkOptions(QStringList& args,
                                                 const QString& defaultSimulatorDir,
                                                 QString* error) {
    const std::optional<QString> simulatorDir = takeSimulate(args, defaultSimulatorDir);
    const bool portNamed = namesPort(args);
    if (simulatorDir && portNamed) {
        if (error)
            *error = QStringLiteral("--simulate and --port name two ports; give one of them");
        return std::nullopt;
    }
    const std::optional<link::PortArguments> ports = link::takePortArguments(args, error);
    if (!ports) return std::nullopt;

    GuiLinkOptions options;
    options.traceFile = ports->traceFile;
    if (simulatorDir) {
        const auto port = link::parsePortOption(QStringLiteral("sim:") + *simulatorDir, error);
        if (!port) return std::nullopt;
        options.namedPort = link::PortArguments{*port, ports->traceFile};
    } else if (portNamed) {
        options.namedPort = ports;
    }
    return options;
}

bool openGuiLink(link::LinkSession& session, const GuiLinkOptions& options, QString* error) {
    if (options.namedPort) return session.open(*options.namedPort, error);
    return session.openConfigured(options.traceFile, error);
}

}  // namespace talvik::linkui
