// talvik-cli ips apply: patches a copy of a ROM with an IPS file, the way images are patched.
#include "patching/Ips.h"
#include "app/AtomicFile.h"
#include "app/PlainFileRead.h"
#include "app/SameFile.h"
#include "cli/Command.h"
#include "library/Strip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace talvik;

namespace {

// Patches a ROM held in memory and writes the result to a third file. run checks the sub-command
// and hands the other arguments to apply, which settles usage errors before it reads the ROM. The
// patched bytes reach OUT only if the patcher reports success, and the report is printed before
// the exit code is chosen. Reports go to the output stream, error messages to the error stream.
constexpr const char* kUsage = "usage: talvik-cli ips apply [--json] ROM PATCH -o OUT\n";

int apply(cli::CommandContext& context, QStringList args) {
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    const std::optional<QString> out = cli::takeOptionValue(args, QStringLiteral("-o"));
    // With -o and its value taken out, exactly ROM and PATCH may be left.
    if (!out || args.size() != 2) {
        context.err << kUsage;
        return cli::kExitUsage;
    }
    const QString outPath = *out;
    const QString romPath = args[0];
    const QString patchPath = args[1];
    // Also through links: the inputs are never changed.
    if (const QString input = inputOverwrittenBy(outPath, {romPath, patchPath}); !input.isEmpty()) {
        context.err << "talvik-cli ips: OUT must not be the "
                    << (input == romPath ? "ROM" : "PATCH")
                    << " itself; the inputs are never changed\n";
        return cli::kExitUsage;
    }

    PlainFileRead rom = readPlainFile(romPath, library::kMaxRomFileBytes);
    if (!rom.ok()) {
        context.err << "talvik-cli ips: can't read " << romPath << ": " << rom.reason << "\n";
        return cli::kExitFailure;
    }
    QByteArray data = std::move(rom.bytes);

    // Changes `data` in place, so the bytes written below are the patched ones while the ROM file
    // stays as it was.
    const patching::IpsOutcome outcome = patching::patchWithIps(data, patchPath, data.size());
    QString writeError;
    // The && keeps the writer from running when nothing was applied, so a refused patch leaves an
    // OUT from an earlier run alone.
    const bool written = outcome.applied && writeFileAtomically(outPath, data, &writeError);

    // Printed after a failed patch or write too, with "output" as null; the warnings are then part
    // of the report instead of going to the error stream.
    if (json) {
        QJsonObject report{{"rom", romPath},
                           {"patch", patchPath},
                           {"output", written ? QJsonValue(outPath) : QJsonValue()},
                           {"applied", outcome.applied},
                           {"length", outcome.newLength},
                           {"warnings", QJsonArray::fromStringList(outcome.warnings)}};
        context.out << QJsonDocument(report).toJson(QJsonDocument::Indented);
    } else {
        for (const QString& warning : outcome.warnings) context.err << warning << "\n";
        context.out << "length " << outcome.newLength << "\n";
    }
    if (!outcome.applied) {
        context.err << "talvik-cli ips: nothing applied, " << outPath << " not written\n";
        return cli::kExitFailure;
    }
    if (!written) {
        context.err << "talvik-cli ips: can't write " << outPath << ": " << writeError << "\n";
        return cli::kExitFailure;
    }
    return cli::kExitOk;
}

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    // isEmpty comes first because takeFirst needs a non-empty list; takeFirst also drops "apply",
    // leaving the options and paths.
    if (args.isEmpty() || args.takeFirst() != QLatin1String("apply")) {
        context.err << kUsage;
        return cli::kExitUsage;
    }
    return apply(context, args);
}

const cli::CommandRegistration reg{
    "ips", "apply an IPS file to a copy of a ROM (apply [--json] ROM PATCH -o OUT)", &run};

}  // namespace
