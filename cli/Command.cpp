/*
 * Collects subcommands as their registration objects are constructed, and picks options out of
 * argument lists.
 */
#include "cli/Command.h"

namespace talvik::cli {

std::vector<Command>& commands() {
    // Built on the first call, so registrations work in whatever order the files' globals
    // initialize.
    static std::vector<Command> all;
    return all;
}

CommandRegistration::CommandRegistration(QString name, QString summary,
                                         std::function<int(CommandContext&)> run) {
    commands().push_back(Command{std::move(name), std::move(summary), std::move(run)});
}

std::optional<QString> takeOptionValue(QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size()) return std::nullopt;
    const QString value = args.takeAt(at + 1);
    // Taking the later value first leaves `at` still pointing at the name.
    args.removeAt(at);
    return value;
}

bool asksForHelp(const QStringList& args) {
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

}  // namespace talvik::cli
