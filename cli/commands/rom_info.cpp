// talvik-cli rom-info: what the library's analysis makes of ROM files.
#include "cli/Command.h"
#include "cli/TextTable.h"
#include "library/GbHeader.h"
#include "library/Hex.h"
#include "library/RomKey.h"
#include "library/Strip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

using namespace talvik;
using namespace talvik::library;

namespace {

constexpr const char* kUsage = "usage: talvik-cli rom-info [--json] FILE...\n";

struct RomReport {
    QString path;
    RomFileCheck check;
    std::int64_t length = 0;
    QString crc;
    QString cc;
    int strippedBanks = 0;
    QString mbit;
};

RomReport analyse(const QString& path) {
    RomReport r;
    r.path = path;
    r.check = CheckRomFile(path);
    r.length = FileLength(path);
    r.crc = HexWord(r.check.header.GlobalChecksum);
    r.cc = HexByte(r.check.header.HeaderChecksum);
    r.strippedBanks = StripFile(path).value_or(0);
    r.mbit = SizeToMbit(static_cast<std::int64_t>(r.strippedBanks) * kBankSize);
    return r;
}

QJsonObject toJson(const RomReport& r) {
    const TGbHeader& h = r.check.header;
    return QJsonObject{{"path", r.path},
                       {"isRom", r.check.isRom},
                       {"title", h.Title},
                       {"crc", r.crc},
                       {"cc", r.cc},
                       {"romKey", RomKey(r.crc, r.cc)},
                       {"cgb", isCgb(h)},
                       {"sgb", isSgb(h)},
                       {"cartType", h.CartType},
                       {"romSizeCode", h.RomSize},
                       {"ramSizeCode", h.RamSize},
                       {"sramKbit", librarySramKbit(h)},
                       {"sizeBytes", static_cast<qint64>(r.length)},
                       {"strippedBanks", r.strippedBanks},
                       {"mbit", r.mbit}};
}

QStringList tableCells(const RomReport& r) {
    const TGbHeader& h = r.check.header;
    auto yes = [](bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); };
    return {yes(r.check.isRom),
            QLatin1Char('"') + h.Title + QLatin1Char('"'),
            RomKey(r.crc, r.cc),
            yes(isCgb(h)),
            yes(isSgb(h)),
            HexByte(h.CartType),
            QString::number(h.RomSize),
            QString::number(h.RamSize),
            QString::number(librarySramKbit(h)),
            QString::number(r.length),
            QString::number(r.strippedBanks),
            r.mbit,
            r.path};
}

void printTable(QTextStream& out, const std::vector<RomReport>& reports) {
    std::vector<QStringList> rows{{"ROM", "Title", "Key", "CGB", "SGB", "Type", "ROM", "RAM",
                                   "kBit", "Bytes", "Banks", "MBit", "File"}};
    for (const RomReport& r : reports) rows.push_back(tableCells(r));
    for (const QString& line : cli::alignedColumns(rows)) out << line << "\n";
}

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        context.err << kUsage;
        return cli::kExitUsage;
    }
    std::vector<RomReport> reports;
    int status = cli::kExitOk;
    for (const QString& path : args) {
        RomReport report = analyse(path);
        if (report.length < 0) {
            context.err << "talvik-cli rom-info: can't read " << path << "\n";
            status = cli::kExitFailure;
            continue;
        }
        reports.push_back(std::move(report));
    }
    if (json) {
        QJsonArray array;
        for (const RomReport& r : reports) array.append(toJson(r));
        context.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    } else {
        printTable(context.out, reports);
    }
    return status;
}

const cli::CommandRegistration reg{"rom-info", "show what the library reads from ROM files", &run};

}  // namespace
