/*
 * Turns the command line into one call of a registered command. Arguments are first checked as raw
 * bytes, then the home option is taken out, and what comes first after that is a help or version
 * request or the name of a command. The command gets the remaining arguments, the home folder and
 * both output streams, and its return value becomes the exit code.
 */
#include "app/ProgramPaths.h"
#include "app/Version.h"
#include "cli/Command.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <optional>

using namespace talvik;

namespace {

void printHelp(QTextStream& out) {
    out << "Usage: talvik-cli [--home DIR] COMMAND [ARGS...]\n"
           "   or: talvik-cli --help | --version\n\n"
           "Works with ROM files, MultiROM lists and images, patches and Doctor GB flash\n"
           "cartridges in an X-Changer, on the same core as the TALVIK window.\n\n"
           "Options:\n"
           "  --home DIR   keep settings and data files in DIR (also: TALVIK_HOME)\n"
           "  --help       show this text\n"
           "  --version    show the version\n";
    auto& all = cli::commands();
    if (all.empty()) return;
    // Registration order across source files is not fixed, so sorting keeps the help text stable.
    // It reorders the shared list itself.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    out << "\nCommands:\n";
    for (const auto& command : all)
        out << "  " << command.name.leftJustified(12) << " " << command.summary << "\n";
}

// An argument the system's file names cannot carry back unchanged: a name that is not valid UTF-8
// would reach the commands with its bytes replaced, and a file would be written under another
// name than the one given. Returns the readable form of the first such argument.
std::optional<QString> unnamableArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        // Where file names are UTF-8, a lone byte FF decodes to U+FFFD and encodes back as EF BF
        // BD, so the comparison fails and the message shows the byte as %FF.
        if (QFile::encodeName(QFile::decodeName(raw)) != raw)
            return QString::fromLatin1(raw.toPercentEncoding("/.-_~:=+,@"));
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgramName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QTextStream out(stdout);
    QTextStream err(stderr);

    // Uses argv because arguments() returns text that is already decoded, where the original bytes
    // are lost.
    if (const auto unnamable = unnamableArgument(argc, argv)) {
        err << "talvik-cli: the argument '" << *unnamable
            << "' is not valid UTF-8; no file of that name can be read or written\n";
        return cli::kExitUsage;
    }
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString home = ProgramPaths::takeHomeOption(args);
    // The empty test must come first, as first() needs a non-empty list. A bare call prints the
    // same help but returns the usage code.
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h") || args.first() == QLatin1String("help")) {
        printHelp(out);
        return args.isEmpty() ? cli::kExitUsage : cli::kExitOk;
    }
    if (args.first() == QLatin1String("--version")) {
        out << "talvik-cli " << kVersion << "\n";
        return cli::kExitOk;
    }
    for (const auto& command : cli::commands()) {
        if (command.name != args.first()) continue;
        cli::CommandContext context{args.mid(1), home, out, err};
        return command.run(context);
    }
    err << "talvik-cli: unknown command '" << args.first() << "' (see --help)\n";
    return cli::kExitUsage;
}
