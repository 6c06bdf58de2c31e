#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <vector>

namespace talvik::cli {

// What every subcommand gets: its own arguments (after the subcommand's name), the program's
// home as given by --home / TALVIK_HOME, and the two output streams.
struct CommandContext {
    QStringList args;
    QString home;
    QTextStream& out;
    QTextStream& err;
};

struct Command {
    QString name;
    QString summary;
    std::function<int(CommandContext&)> run;
};

// Subcommands register themselves from their own files: `const CommandRegistration reg{...};`
std::vector<Command>& commands();

struct CommandRegistration {
    CommandRegistration(QString name, QString summary, std::function<int(CommandContext&)> run);
};

// Takes "NAME VALUE" out of `args` wherever it stands. Nothing, with `args` unchanged, when NAME is
// missing or has no value after it.
std::optional<QString> takeOptionValue(QStringList& args, const QString& name);

// --help or -h anywhere among a subcommand's arguments: it prints its usage and nothing else,
// before any port or file is opened.
bool asksForHelp(const QStringList& args);

// The options every command that reaches the X-Changer takes, for their help texts.
inline constexpr const char* kPortOptionsHelp =
    "  --port PORT   where the X-Changer is: auto (the default: LPT1, then LPT2), lpt1, lpt2,\n"
    "                an address such as 0x378, a device such as /dev/parport0, or sim:DIR for\n"
    "                the simulated X-Changer with a virtual cartridge kept in DIR\n"
    "  --trace FILE  write every port access and wait to FILE\n";

// Exit codes shared by the subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

}  // namespace talvik::cli
