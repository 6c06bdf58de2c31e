// talvik-cli cart: is there an X-Changer, and what cartridge is in it?
#include "cli/Command.h"
#include "library/GbHeader.h"
#include "link/ConsoleLink.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace talvik;

namespace {

constexpr const char* kUsage = "usage: talvik-cli cart [--port PORT] [--json] [--trace FILE]\n";

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    if (cli::asksForHelp(args)) {
        context.out << kUsage
                    << "Finds the X-Changer and shows the cartridge in it: the flash chip, or the\n"
                       "header of an ordinary cartridge.\n"
                       "  --json        one JSON object on stdout\n"
                    << cli::kPortOptionsHelp;
        return cli::kExitOk;
    }
    // removeAll() takes the flag out wherever it stands, and however often, so that it doesn't
    // count as a leftover argument below.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    link::ConsoleLink console(context.err);
    if (!console.open(args)) return cli::kExitFailure;
    // The flags known here and the port options handled by open() are gone by now, so whatever is
    // left is an unknown argument.
    if (!args.isEmpty()) {
        context.err << kUsage;
        // Once open() has succeeded, each way out of this function goes through finish(), the
        // usage error too.
        console.finish();
        return cli::kExitUsage;
    }

    link::XChangerLink& xchanger = console.link();
    console.requireXChanger();
    // These three keys are there even when no device answers; the bank count is then 0 and isn't
    // asked of the link. The keys added below exist only when the link is enabled.
    QJsonObject report{{"found", xchanger.enabled()},
                       {"flashType", xchanger.flashType()},
                       {"bankCount", xchanger.enabled() ? xchanger.bankCount() : 0}};
    if (xchanger.enabled()) {
        report["mode"] = xchanger.mode() == link::TransferMode::Epp ? "EPP" : "SPP";
        const library::TGbHeader header = xchanger.readBankHeader(0);
        report["title"] = header.Title;
        report["logoOk"] = library::LogoMatches(header);
        report["cgb"] = library::isCgb(header);
        report["ramSizeCode"] = header.RamSize;
    }
    // Called before anything is printed, and its result is kept because it counts towards the exit
    // status.
    const bool finished = console.finish();

    if (json) {
        context.out << QJsonDocument(report).toJson(QJsonDocument::Indented);
    } else {
        // The list sets the order of the lines, as the JSON object would give its keys
        // alphabetically. Keys that were not filled in are skipped.
        for (const char* key :
             {"found", "mode", "flashType", "bankCount", "title", "logoOk", "cgb", "ramSizeCode"}) {
            if (!report.contains(key)) continue;
            // The longest name, "ramSizeCode", has 11 characters, so a width of 12 lines up every
            // value.
            context.out << QString::fromLatin1(key).leftJustified(12) << " "
                        << report[key].toVariant().toString() << "\n";
        }
    }
    // With no device the report is still printed, with "found" false, but the command fails, so a
    // script can rely on the status alone.
    return finished && xchanger.enabled() ? cli::kExitOk : cli::kExitFailure;
}

const cli::CommandRegistration reg{
    "cart", "find the X-Changer and show the inserted cartridge ([--port PORT] [--json])", &run};

}  // namespace
