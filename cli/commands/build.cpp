// talvik-cli build: a MultiROM image from a TMR list, exactly as "Save MultiROM to disk" builds it.
#include "app/Log.h"
#include "app/ProgramPaths.h"
#include "app/SameFile.h"
#include "cli/Command.h"
#include "cli/ErrorStreamSink.h"
#include "multirom/HeadlessComposer.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "multirom/SpaceAccounting.h"
#include "multirom/TmrList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

using namespace talvik;
using namespace talvik::multirom;

namespace {

constexpr const char* kUsage =
    "usage: talvik-cli build [--home DIR] [--menu FILE] [--advanced-menu on|off]\n"
    "                        [--fore COLOUR] [--back COLOUR] [--cart 4|16|64] LIST.tmr -o IMAGE\n"
    "COLOUR is '#' and three two-digit decimal components (red, green, blue) from 00 to 31.\n"
    "The text colour must stand out from the background (a contrast of at least 3:1).\n"
    "--cart: the cartridge the saves are laid out for (default: the last one the window saw).\n";

// What the command line gave. An empty text, an unset option or a zero means "not given", and
// Run() then keeps the stored setting or the default menu file.
struct BuildArgs {
    QString list;
    QString output;
    QString menu;
    // Three states, so that an explicit "off" can override a stored "on" while a missing option
    // changes nothing.
    std::optional<bool> advancedMenu;
    QString fore;
    QString back;
    int cartMbit = 0;  // 0: the stored "LastEEPROM_type"
};

// '#' and three components from 00 to 31: what a Game Boy Color word holds.
bool IsColourText(const QString& text) {
    // Each component is 00 to 29 or 30 to 31, three times over: "#310007" passes, "#320000" and
    // "#3100" don't. The pattern is static so that it is built only once.
    static const QRegularExpression pattern(QStringLiteral("^#(?:[0-2][0-9]|3[01]){3}$"));
    return pattern.match(text).hasMatch();
}

// Returns an error text, empty when the arguments make sense.
QString Parse(const QStringList& args, BuildArgs& parsed) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Part of each option's condition below: an option that stands last without its value
        // matches none of them and ends at the "unknown or incomplete" error, so value() never
        // reads past the end.
        const bool hasValue = i + 1 < args.size();
        // Moves the loop index on to the value, so the loop doesn't see it again as an argument.
        // Each call consumes one argument, which is why a value needed twice is first stored in v.
        auto value = [&]() { return args[++i]; };
        if (arg == QLatin1String("-o") && hasValue) {
            parsed.output = value();
        } else if (arg == QLatin1String("--menu") && hasValue) {
            parsed.menu = value();
        } else if (arg == QLatin1String("--advanced-menu") && hasValue) {
            const QString v = value();
            if (v != QLatin1String("on") && v != QLatin1String("off"))
                return QStringLiteral("--advanced-menu takes on or off, not '%1'").arg(v);
            parsed.advancedMenu = v == QLatin1String("on");
        } else if ((arg == QLatin1String("--fore") || arg == QLatin1String("--back")) && hasValue) {
            const QString v = value();
            if (!IsColourText(v))
                return QStringLiteral("%1: '%2' is not a colour (components 00 to 31)").arg(arg, v);
            (arg == QLatin1String("--fore") ? parsed.fore : parsed.back) = v;
        } else if (arg == QLatin1String("--cart") && hasValue) {
            const QString v = value();
            // A size that isn't accepted is marked with -1 and not 0, since 0 already means that
            // the option wasn't given.
            parsed.cartMbit = CartSizeFromMbit(v.toInt()) == CartSize::None ? -1 : v.toInt();
            if (parsed.cartMbit < 0)
                return QStringLiteral("--cart takes 4, 16 or 64, not '%1'").arg(v);
        } else if (arg.startsWith(QLatin1Char('-'))) {
            // Must come after the known options and before the list name, or a mistyped option
            // would be taken for the list file.
            return QStringLiteral("unknown or incomplete option '%1'").arg(arg);
        } else if (parsed.list.isEmpty()) {
            parsed.list = arg;
        } else {
            return QStringLiteral("more than one list given");
        }
    }
    if (parsed.list.isEmpty()) return QStringLiteral("no list given");
    if (parsed.output.isEmpty()) return QStringLiteral("no image given (-o IMAGE)");
    // Compared only when both names are known. Without this the image would be written over the
    // list it is built from.
    if (sameFile(parsed.output, parsed.list))
        return QStringLiteral("IMAGE must not be the list itself");
    return QString();
}

int Run(cli::CommandContext& context) {
    BuildArgs args;
    // Arguments are checked in full before any stored state is loaded, so a usage error leaves no
    // trace beyond its message.
    if (const QString error = Parse(context.args, args); !error.isEmpty()) {
        context.err << "talvik-cli build: " << error << "\n" << kUsage;
        return cli::kExitUsage;
    }
    const ProgramPaths paths =
        ProgramPaths::resolve(context.home, QCoreApplication::applicationDirPath());
    cli::ErrorStreamSink sink(context.err);
    HeadlessComposer composer(&sink);
    // Stored settings come first and the command line is laid over them below; the other way round
    // they would undo the options.
    composer.loadStoredState(paths);

    MenuSettings menu = MenuSettingsOf(composer.settings());
    if (args.advancedMenu) menu.advancedMenu = *args.advancedMenu;
    // The text was already checked as a colour by Parse(), so an empty one can only mean that the
    // option wasn't given.
    if (!args.fore.isEmpty()) menu.foreColour = args.fore;
    if (!args.back.isEmpty()) menu.backColour = args.back;
    const QString menuRom =
        args.menu.isEmpty() ? paths.findDataFile(QLatin1String(kMenuRomFileName)) : args.menu;

    // Fills the composer's own list, which the cartridge size and the build below then use.
    const TmrLoad load = LoadTmrList(args.list, composer.list(), composer.listFileHooks());
    if (load == TmrLoad::NoFile) {
        // Loading gives one result for both cases, so the path is looked at once more to tell a
        // missing file from something that exists but isn't a plain file, such as a folder.
        context.err << "talvik-cli build: " << args.list
                    << (QFileInfo::exists(args.list) ? ": not a plain file\n" : ": no such file\n");
        return cli::kExitFailure;
    }
    if (load != TmrLoad::Loaded) return cli::kExitFailure;
    // Set after the stored state is loaded, so that --cart wins over the stored cartridge type,
    // and before the build, which lays out the saves for it.
    if (args.cartMbit != 0) composer.list().setDetectedCartSize(args.cartMbit);
    const BuildOutcome outcome = SaveMultiRomImage(composer.list(), menu, menuRom, args.output);
    // The exit status depends on whether the image was written, not on whether there were messages
    // along the way.
    return outcome.written() ? cli::kExitOk : cli::kExitFailure;
}

// Creating this object is what ties the name "build" to Run(); nothing else in the program needs
// to call Run() directly.
const cli::CommandRegistration reg{QStringLiteral("build"),
                                   QStringLiteral("build a MultiROM image from a TMR list"), &Run};

}  // namespace
