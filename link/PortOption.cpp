/*
 * Turns the user's port name into a typed choice, and takes the port and trace options out of an
 * argument list. Prefixes and fixed words are tried before a number, and text that fits nothing
 * gives an error listing the accepted forms. takePortArguments() edits the caller's list in place
 * and then passes the port text to parsePortOption(). Both return nothing on failure and fill
 * `error` when it is given.
 */
#include "link/PortOption.h"

#include "link/XChangerLink.h"

#include <QFileInfo>

namespace talvik::link {

std::optional<PortOption> parsePortOption(const QString& text, QString* error) {
    PortOption option;
    // Lower case is for matching only. Folder and device path are cut from the original text,
    // because file names can depend on case: "SIM:Cart" gives "Cart".
    const QString lower = text.trimmed().toLower();
    if (lower.startsWith(QLatin1String("sim:"))) {
        option.kind = PortOption::Kind::Simulator;
        const QString dir = text.trimmed().mid(4);
        if (dir.isEmpty()) {
            if (error) *error = QStringLiteral("sim: needs the cartridge's folder, as in sim:DIR");
            return std::nullopt;
        }
        // Where the user started: the window changes its working folder later on.
        option.simulatorDir = QFileInfo(dir).absoluteFilePath();
        return option;
    }
    if (lower == QLatin1String("auto")) return option;
    if (lower == QLatin1String("lpt1") || lower == QLatin1String("lpt2")) {
        option.kind = PortOption::Kind::Lpt;
        option.lpt = lower.endsWith(QLatin1Char('1')) ? 1 : 2;
        return option;
    }
    if (lower.startsWith(QLatin1String("/dev/"))) {
        option.kind = PortOption::Kind::Device;
        option.device = text.trimmed();
        return option;
    }
    // Zero falls through to the unknown-port error, as a base of 0 stands for no port elsewhere in
    // the link.
    if (const auto address = parsePortNumber(lower); address && *address != 0) {
        // 0xFFFB passes, with its last register at 0xFFFF; 0xFFFC is refused.
        if (*address > kHighestPortBase) {
            if (error)
                *error = QStringLiteral(
                             "port '%1' leaves no room for the five registers of a "
                             "parallel port below 0x10000 (the highest base is 0x%2)")
                             .arg(text, QString::number(kHighestPortBase, 16).toUpper());
            return std::nullopt;
        }
        option.kind = PortOption::Kind::Address;
        option.address = *address;
        return option;
    }
    if (error)
        *error = QStringLiteral(
                     "unknown port '%1' (use sim:DIR, auto, lpt1, lpt2, an address "
                     "such as 0x378, or a device such as /dev/parport0)")
                     .arg(text);
    return std::nullopt;
}

std::optional<PortArguments> takePortArguments(QStringList& args, QString* error) {
    PortArguments result;
    QString portText = QStringLiteral("auto");
    // The index moves only past arguments that stay, because a removal brings the next one to the
    // same place. From "--port lpt1 x" only "x" is left. A repeated option overwrites the earlier
    // value.
    for (int i = 0; i < args.size();) {
        const QString arg = args.at(i);
        QString* target = nullptr;
        QString name;
        for (const auto& [option, value] :
             {std::pair{QStringLiteral("--port"), &portText},
              std::pair{QStringLiteral("--trace"), &result.traceFile}}) {
            // The name must match whole or be followed by '=', so "--portable" stays in the list.
            if (arg == option || arg.startsWith(option + QLatin1Char('='))) {
                target = value;
                name = option;
            }
        }
        if (!target) {
            ++i;
            continue;
        }
        // Longer than the name means the --name=value form; the extra 1 skips the '=', so
        // "--port=lpt2" gives "lpt2".
        if (arg.size() > name.size()) {
            *target = arg.mid(name.size() + 1);
            args.removeAt(i);
        } else if (i + 1 < args.size()) {
            *target = args.at(i + 1);
            args.remove(i, 2);
        } else {
            if (error) *error = name + QStringLiteral(" needs a value");
            return std::nullopt;
        }
    }
    // The options are already gone from `args` even when the port text is refused here.
    const auto port = parsePortOption(portText, error);
    if (!port) return std::nullopt;
    result.port = *port;
    // An empty name means no trace and must stay empty, since LinkSession::startTrace() tests for
    // that.
    if (!result.traceFile.isEmpty())
        result.traceFile = QFileInfo(result.traceFile).absoluteFilePath();
    return result;
}

}  // namespace talvik::link
