#include "cli/Command.h"

namespace talvik::cli {

std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

CommandRegistration::CommandRegistration(QString name, QString summary,
                                         std::function<int(CommandContext&)> run) {
    commands().push_back(Command{std::move(name), std::move(summary), std::move(run)});
}

}  // namespace talvik::cli
