// talvik-cli sim: makes the virtual cartridge that `--port sim:DIR` puts into the simulated
// X-Changer.
#include "cli/Command.h"
#include "link/sim/CartOption.h"
#include "link/sim/CartridgeFolder.h"

#include <QDir>
#include <QFile>

using namespace talvik;

namespace {

// Creates a virtual cartridge in a folder from command-line options. run accepts the one
// sub-command, and create takes the options out of the argument list until just the folder is
// left, turns their texts into a cartridge kind and a device setup, and lets CartridgeFolder store
// them. The helpers usage and fail print a message and return the matching exit code, so that
// callers can return their result directly.
constexpr const char* kUsage =
    "usage: talvik-cli sim create DIR --cart 4|16|64|camera|none|rom:FILE [--spp-only]\n"
    "                             [--timing typical|worst] [--access-us 1-5]\n"
    "  Puts a new cartridge into the virtual X-Changer kept in DIR (replacing the one there):\n"
    "  an erased 4, 16 or 64 MBit flash card, a Game Boy Camera, an empty slot, or a plain\n"
    "  read-only cartridge holding FILE. --spp-only makes the device answer in SPP mode only.\n"
    "  --timing worst gives the chips their datasheets' slowest erase and page-write times and\n"
    "  their strictest rules (default typical); --access-us is what a port access costs, from\n"
    "  1 (ISA card) to 5 (PCIe card through ppdev), default 1.\n"
    "  A program using DIR notices the new cartridge at its next scan.\n";

int usage(cli::CommandContext& context) {
    context.err << kUsage;
    return cli::kExitUsage;
}

// Takes "NAME VALUE" out of `args`: nothing when NAME is absent, an empty text when its value is.
std::optional<QString> takeOption(QStringList& args, const QString& name) {
    // Finds the first occurrence only. A repeated option stays in args, where create refuses it
    // through the argument count.
    const qsizetype at = args.indexOf(name);
    if (at < 0) return std::nullopt;
    // The empty text lets create tell `--timing` without a value, a usage error, from no --timing
    // at all, which means the default.
    if (at + 1 >= args.size()) {
        args.remove(at);
        return QString();
    }
    // The value is taken unseen: `--cart --timing worst DIR` gives "--timing" as the cartridge,
    // and the leftover `worst DIR` then fails create's argument count.
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

int fail(cli::CommandContext& context, const QString& error) {
    context.err << "talvik-cli sim: " << error << "\n";
    return cli::kExitFailure;
}

int create(cli::CommandContext& context, QStringList args) {
    link::sim::DeviceSetup device;
    // Removed first so that it can't be taken for another option's value: `DIR --cart --spp-only`
    // leaves --cart bare, which is a usage error.
    device.sppOnly = args.removeAll(QStringLiteral("--spp-only")) > 0;
    const std::optional<QString> cartText = takeOption(args, QStringLiteral("--cart"));
    const std::optional<QString> timingText = takeOption(args, QStringLiteral("--timing"));
    const std::optional<QString> accessText = takeOption(args, QStringLiteral("--access-us"));
    if (!cartText || cartText->isEmpty() || (timingText && timingText->isEmpty()) ||
        (accessText && accessText->isEmpty()))
        return usage(context);
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) return usage(context);
    const QString dir = args.first();

    QString error;
    // The cartridge, timing and access time are all parsed before folder.create, so a bad value
    // ends the command with the cartridge in DIR still as it was.
    const std::optional<link::sim::CartOption> cart = link::sim::parseCartOption(*cartText, &error);
    if (!cart) return fail(context, error);
    // Without --timing, and likewise without --access-us below, the value that DeviceSetup starts
    // with stands.
    if (timingText) {
        const std::optional<link::sim::TimingProfile> timing =
            link::sim::timingFromName(*timingText);
        if (!timing)
            return fail(
                context,
                QStringLiteral("unknown timing \"%1\" (typical or worst)").arg(*timingText));
        device.timing = *timing;
    }
    if (accessText) {
        const std::optional<std::uint64_t> us = link::sim::parsePortAccessUs(*accessText);
        if (!us)
            return fail(context, QStringLiteral("port access time \"%1\" is not 1 to %2 us")
                                     .arg(*accessText)
                                     .arg(link::sim::kSlowestPortAccessUs));
        device.portAccessUs = *us;
    }
    const link::sim::CartridgeFolder folder(dir);
    // Has to be asked before create(), which puts a cartridge there itself; afterwards an old one
    // could not be told from the new one.
    const bool replacing = QFile::exists(QDir(dir).filePath(link::sim::CartridgeFolder::kKindFile));
    if (!folder.create(cart->kind, cart->romImage, device, &error)) return fail(context, error);
    // Mentions device settings only where they stand out: an access time equal to kPortAccessUs,
    // for example, is left out of the line.
    context.out << link::sim::describeCartridge(cart->kind) << " in " << QDir(dir).absolutePath()
                << (device.sppOnly ? ", device answering in SPP mode only" : "")
                << (device.timing == link::sim::TimingProfile::WorstCase ? ", worst-case timing"
                                                                         : "")
                << (device.portAccessUs != link::sim::kPortAccessUs
                        ? QStringLiteral(", %1 us per port access").arg(device.portAccessUs)
                        : QString())
                << (replacing ? " (replaced the cartridge that was there)" : "") << "\n";
    return cli::kExitOk;
}

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    // isEmpty is tested first because first() needs a non-empty list.
    if (args.isEmpty() || args.first() != QLatin1String("create")) return usage(context);
    args.removeFirst();
    return create(context, args);
}

const cli::CommandRegistration reg{"sim", "make a virtual cartridge for the simulated X-Changer",
                                   &run};

}  // namespace
