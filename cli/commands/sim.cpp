// talvik-cli sim: makes the virtual cartridge that `--port sim:DIR` puts into the simulated
// X-Changer.
#include "cli/Command.h"
#include "link/sim/CartOption.h"
#include "link/sim/CartridgeFolder.h"

#include <QDir>
#include <QFile>

using namespace talvik;

namespace {

constexpr const char* kUsage =
    "usage: talvik-cli sim create DIR --cart 4|16|64|camera|none|rom:FILE [--spp-only]\n"
    "  Puts a new cartridge into the virtual X-Changer kept in DIR (replacing the one there):\n"
    "  an erased 4, 16 or 64 MBit flash card, a Game Boy Camera, an empty slot, or a plain\n"
    "  read-only cartridge holding FILE. --spp-only makes the device answer in SPP mode only.\n"
    "  A program using DIR notices the new cartridge at its next scan.\n";

int usage(cli::CommandContext& context) {
    context.err << kUsage;
    return cli::kExitUsage;
}

int create(cli::CommandContext& context, QStringList args) {
    const bool sppOnly = args.removeAll(QStringLiteral("--spp-only")) > 0;
    const qsizetype cartAt = args.indexOf(QStringLiteral("--cart"));
    if (cartAt < 0 || cartAt + 1 >= args.size()) return usage(context);
    const QString cartText = args.at(cartAt + 1);
    args.remove(cartAt, 2);
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) return usage(context);
    const QString dir = args.first();

    QString error;
    const std::optional<sim::CartOption> cart = sim::parseCartOption(cartText, &error);
    if (!cart) {
        context.err << "talvik-cli sim: " << error << "\n";
        return cli::kExitFailure;
    }
    const sim::CartridgeFolder folder(dir);
    const bool replacing = QFile::exists(QDir(dir).filePath(sim::CartridgeFolder::kKindFile));
    if (!folder.create(cart->kind, cart->romImage, sppOnly, &error)) {
        context.err << "talvik-cli sim: " << error << "\n";
        return cli::kExitFailure;
    }
    context.out << sim::describeCartridge(cart->kind) << " in " << QDir(dir).absolutePath()
                << (sppOnly ? ", device answering in SPP mode only" : "")
                << (replacing ? " (replaced the cartridge that was there)" : "") << "\n";
    return cli::kExitOk;
}

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    if (args.isEmpty() || args.first() != QLatin1String("create")) return usage(context);
    args.removeFirst();
    return create(context, args);
}

const cli::CommandRegistration reg{"sim", "make a virtual cartridge for the simulated X-Changer",
                                   &run};

}  // namespace
