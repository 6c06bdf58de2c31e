// talvik-cli rom-info: what the library's analysis makes of ROM files.
#include "app/PlainFileRead.h"
#include "cli/Command.h"
#include "cli/TextTable.h"
#include "library/GbHeader.h"
#include "library/Hex.h"
#include "library/RomKey.h"
#include "library/Strip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <vector>

using namespace talvik;
using namespace talvik::library;

namespace {

// Reads ROM files and prints what their headers and contents say, as a table or as JSON. run calls
// analyse for each path and collects the reports that succeed; toJson or printTable then formats
// the whole batch at the end. Both formats draw on the same RomReport, so a new value has to be
// added there and in each formatter.
constexpr const char* kUsage = "usage: talvik-cli rom-info [--json] FILE...\n";

// crc and cc are already hex text, the form in which RomKey is given them. mbit is worked out from
// strippedBanks and not from length, so the two sizes may differ for one file.
struct RomReport {
    QString path;
    RomFileCheck check;
    std::int64_t length = 0;
    QString crc;
    QString cc;
    int strippedBanks = 0;
    QString mbit;
};

// Nothing, with the reason in `why`, for what is no ROM file that can be read: a device or a FIFO,
// a folder, or a file larger than any cartridge, which is not read whole to find that out.
std::optional<RomReport> analyse(const QString& path, QString& why) {
    // This read goes first because CheckRomFile is given the path again: by then the file has
    // proved readable and within the size limit.
    const PlainFileRead read = readPlainFile(path, kMaxRomFileBytes);
    if (!read.ok()) {
        why = read.reason;
        return std::nullopt;
    }
    RomReport r;
    r.path = path;
    r.check = CheckRomFile(path);
    r.length = read.bytes.size();
    r.crc = HexWord(r.check.header.GlobalChecksum);
    r.cc = HexByte(r.check.header.HeaderChecksum);
    r.strippedBanks = StripBanks(read.bytes.constData(), read.bytes.size());
    // Widened before the multiplication, so that the product is worked out in 64 bits.
    r.mbit = SizeToMbit(static_cast<std::int64_t>(r.strippedBanks) * kBankSize);
    return r;
}

// cartType stays a plain number here, while the table shows it in hex; crc and cc are hex text in
// the JSON as well.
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

// The cells must keep the order of the headings in printTable, thirteen of each. The quotes make
// blanks at the ends of a title visible.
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
    // "ROM" heads two columns: the first says whether the file counts as a ROM, the later one
    // holds the header's ROM size code.
    std::vector<QStringList> rows{{"ROM", "Title", "Key", "CGB", "SGB", "Type", "ROM", "RAM",
                                   "kBit", "Bytes", "Banks", "MBit", "File"}};
    for (const RomReport& r : reports) rows.push_back(tableCells(r));
    for (const QString& line : cli::alignedColumns(rows)) out << line << "\n";
}

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    // Tested after --json was removed, so that option may stand anywhere. Only the first remaining
    // argument is checked for a leading "--"; later ones are taken as paths.
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        context.err << kUsage;
        return cli::kExitUsage;
    }
    std::vector<RomReport> reports;
    int status = cli::kExitOk;
    for (const QString& path : args) {
        QString why;
        std::optional<RomReport> report = analyse(path, why);
        if (!report) {
            context.err << "talvik-cli rom-info: can't read " << path << ": " << why << "\n";
            // One unreadable file doesn't stop the others from being reported, but the failure
            // status stays set to the end.
            status = cli::kExitFailure;
            continue;
        }
        reports.push_back(std::move(*report));
    }
    // If no file could be read, the output is still well formed: an empty array, or the heading
    // row alone.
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
