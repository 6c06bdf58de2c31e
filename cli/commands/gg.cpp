// talvik-cli gg: decodes Game Genie codes and applies them to a copy of a ROM.
#include "app/AtomicFile.h"
#include "app/PlainFileRead.h"
#include "app/SameFile.h"
#include "cli/Command.h"
#include "library/Strip.h"
#include "patching/GameGenie.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace talvik;
using patching::GameGenieResult;

namespace {

constexpr const char* kUsage =
    "usage: talvik-cli gg decode [--json] CODE...\n"
    "       talvik-cli gg apply ROM CODE... -o OUT\n";

// toUpper() applies to the digits alone, so the prefix stays in lower case: hex(0x1a, 4) gives
// 0x001A.
QString hex(int value, int digits) {
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The keys are the same for each code; when there is no decoded code their values are null.
// "compare" is given even when "hasCompare" is false, so a reader must look at "hasCompare" first.
QJsonObject decodingJson(const QString& code, const patching::GameGenieDecoding& decoding) {
    const auto& gg = decoding.code;
    return {{"code", code},
            {"result", static_cast<int>(decoding.result)},
            {"value", gg ? QJsonValue(gg->value) : QJsonValue()},
            {"address", gg ? QJsonValue(gg->address) : QJsonValue()},
            {"hasCompare", gg ? QJsonValue(gg->hasCompare) : QJsonValue()},
            {"compare", gg ? QJsonValue(gg->compare) : QJsonValue()}};
}

// One line for a code. The result is always shown, as number and name; value, address and compare
// follow only if the code could be decoded, with "-" for a code that has no compare value.
QString decodingText(const QString& code, const patching::GameGenieDecoding& decoding) {
    QString line = code + QStringLiteral("  result ") +
                   QString::number(static_cast<int>(decoding.result)) + QStringLiteral(" (") +
                   patching::name(decoding.result) + QLatin1Char(')');
    if (const auto& gg = decoding.code) {
        line += QStringLiteral("  value ") + hex(gg->value, 2) + QStringLiteral("  address ") +
                hex(gg->address, 4) + QStringLiteral("  compare ") +
                (gg->hasCompare ? hex(gg->compare, 2) : QStringLiteral("-"));
    }
    return line;
}

// Exit status 1 when any code is invalid, so the command also serves as a check.
int decode(cli::CommandContext& context, QStringList args) {
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (args.isEmpty()) {
        context.err << kUsage;
        return cli::kExitUsage;
    }
    bool allValid = true;
    QJsonArray report;
    for (const QString& code : args) {
        const patching::GameGenieDecoding decoding = patching::DecodeGameGenie(code);
        // Decoding stands on its own line and not behind the &&, so codes after an invalid one are
        // still decoded and reported.
        allValid = allValid && decoding.result == GameGenieResult::Valid;
        if (json)
            report.append(decodingJson(code, decoding));
        else
            context.out << decodingText(code, decoding) << "\n";
    }
    // The text lines go out code by code, but the JSON array has to be complete before it can be
    // written.
    if (json) context.out << QJsonDocument(report).toJson(QJsonDocument::Indented);
    return allValid ? cli::kExitOk : cli::kExitFailure;
}

// Makes all its checks before it reads the ROM, patches a copy in memory and writes that out in
// one go at the end, so an error on the way leaves OUT as it was.
int apply(cli::CommandContext& context, QStringList args) {
    const std::optional<QString> out = cli::takeOptionValue(args, QStringLiteral("-o"));
    // "-o" and its value are already taken out of args, so the two that are needed are the ROM and
    // at least one code.
    if (!out || args.size() < 2) {
        context.err << kUsage;
        return cli::kExitUsage;
    }
    const QString outPath = *out;
    // After this, args holds nothing but codes, which both loops below count on.
    const QString romPath = args.takeFirst();
    // Also through links: the ROM is never changed.
    if (sameFile(romPath, outPath)) {
        context.err << "talvik-cli gg: OUT must not be the ROM itself; the ROM is never changed\n";
        return cli::kExitUsage;
    }
    // An invalid code would be skipped silently; here that would pass for success.
    for (const QString& code : args) {
        // All codes are checked before the first is applied, so a bad third code can't lead to a
        // file with only two of them in it.
        const GameGenieResult result = patching::ValidateGameGenie(code);
        if (result == GameGenieResult::Valid) continue;
        context.err << "talvik-cli gg: " << code << " is not a valid GameGenie-code (result "
                    << static_cast<int>(result) << ", " << patching::name(result)
                    << "); nothing written\n";
        return cli::kExitFailure;
    }

    // The size limit keeps a wrong path to some huge file from being read into memory whole.
    PlainFileRead rom = readPlainFile(romPath, library::kMaxRomFileBytes);
    if (!rom.ok()) {
        context.err << "talvik-cli gg: can't read " << romPath << ": " << rom.reason << "\n";
        return cli::kExitFailure;
    }
    QByteArray data = std::move(rom.bytes);
    // Costs no copy yet: Qt shares the bytes until `data` is first changed. Kept for the count at
    // the end.
    const QByteArray original = data;
    // Applied in the order given, each code to what the ones before it left, so the order can
    // matter when two touch the same address.
    for (const QString& code : args) patching::ApplyGameGenie(data, code, data.size());

    QString error;
    if (!writeFileAtomically(outPath, data, &error)) {
        context.err << "talvik-cli gg: can't write " << outPath << ": " << error << "\n";
        return cli::kExitFailure;
    }
    qsizetype changed = 0;
    // Counts bytes that differ from the ROM, not codes: a code that writes the value already there
    // adds 0, and one that changes several places adds each of them. Both arrays are read up to
    // the size of `data`, so patching must not make it longer.
    for (qsizetype i = 0; i < data.size(); ++i) changed += data[i] != original[i] ? 1 : 0;
    context.out << "bytes changed " << changed << "\n";
    return cli::kExitOk;
}

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    // With no arguments the action stays empty, matches neither name and ends at the usage text.
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    if (action == QLatin1String("decode")) return decode(context, args);
    if (action == QLatin1String("apply")) return apply(context, args);
    context.err << kUsage;
    return cli::kExitUsage;
}

// Ties the name "gg" to run(), which tells the two actions apart itself; the text is the command's
// summary and should follow the usage above.
const cli::CommandRegistration reg{
    "gg", "Game Genie codes (decode [--json] CODE... | apply ROM CODE... -o OUT)", &run};

}  // namespace
