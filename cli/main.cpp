#include "app/ProgramPaths.h"
#include "app/Version.h"
#include "cli/Command.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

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
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    out << "\nCommands:\n";
    for (const auto& command : all)
        out << "  " << command.name.leftJustified(12) << " " << command.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgramName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = QCoreApplication::arguments().mid(1);
    const QString home = ProgramPaths::takeHomeOption(args);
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
