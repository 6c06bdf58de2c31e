// talvik-cli scan: the library scan over the given search directories, as the window runs it.
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/ProgramPaths.h"
#include "app/TickSource.h"
#include "cli/Command.h"
#include "cli/ErrorStreamSink.h"
#include "cli/TextTable.h"
#include "library/LibraryScan.h"
#include "multirom/palette/PaletteDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

using namespace talvik;
using namespace talvik::library;

namespace {

constexpr const char* kUsage = "usage: talvik-cli scan [--json] [--home DIR] DIR...\n";

QJsonObject rowJson(const RomTable& rows, int row) {
    auto cell = [&](Column c) { return rows.cell(row, c); };
    const RowListEntry lists = rows.listEntry(row);
    return QJsonObject{{"title", cell(Column::Title)},
                       {"file", cell(Column::File)},
                       {"crc", cell(Column::Crc)},
                       {"cc", cell(Column::Cc)},
                       {"cgb", cell(Column::Cgb)},
                       {"sgb", cell(Column::Sgb)},
                       {"mbit", cell(Column::MBit)},
                       {"sram", cell(Column::Sram)},
                       {"share", cell(Column::Share)},
                       {"sizeBytes", lists.sizeBytes.toLongLong()},
                       {"sramKbit", lists.sramKbit.toInt()},
                       {"sizeSettled", lists.sizeSettled == QLatin1String("1")},
                       {"bgPalette", lists.bgPalette},
                       {"objPalette", lists.objPalette},
                       {"winPalette", lists.winPalette}};
}

void printTable(QTextStream& out, const RomTable& rows) {
    std::vector<QStringList> lines;
    QStringList header;
    for (Column c : kAllColumns) header.append(columnTitle(c));
    lines.push_back(header);
    for (int row = 1; row <= rows.count(); ++row) {
        QStringList cells;
        for (Column c : kAllColumns) cells.append(rows.cell(row, c));
        lines.push_back(cells);
    }
    for (const QString& text : cli::alignedColumns(lines)) out << text.trimmed() << "\n";
}

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        context.err << kUsage;
        return cli::kExitUsage;
    }

    const ProgramPaths paths =
        ProgramPaths::resolve(context.home, QCoreApplication::applicationDirPath());
    SteadyTickSource ticks;
    NullEventPump pump;
    Log log(ticks, pump);
    log.setStartTick(ticks.nowMs());
    cli::ErrorStreamSink sink(context.err);
    log.addSink(&sink);

    palette::PaletteDatabase palettes;
    palette::ReloadPaletteDatabase(palettes, paths);
    LibraryState library;
    const QString cachePath = paths.programDir() + QLatin1String(kCacheFileName);
    const bool useCache = QFileInfo::exists(cachePath);
    if (useCache) library.cache.read(cachePath);
    library.searchDirs.setDirs(args);

    // The window passes over a search directory that has gone; asked for by name, it is an error.
    int status = cli::kExitOk;
    for (const QString& dir : args) {
        const QFileInfo info(dir);
        if (info.isDir()) continue;
        context.err << "talvik-cli scan: " << dir
                    << (info.exists() ? " is not a folder\n" : ": no such folder\n");
        status = cli::kExitFailure;
    }
    LibraryServices services{log, pump, palettes};
    ScanSearchDirs(library, useCache, services);

    if (json) {
        QJsonArray rows;
        for (int row = 1; row <= library.rows.count(); ++row)
            rows.append(rowJson(library.rows, row));
        context.out << QJsonDocument(rows).toJson(QJsonDocument::Indented);
    } else {
        printTable(context.out, library.rows);
    }
    return status;
}

const cli::CommandRegistration reg{"scan", "list the ROMs of search directories like the library",
                                   &run};

}  // namespace
