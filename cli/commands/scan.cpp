// talvik-cli scan: the library scan over the given search directories, as the window runs it.
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/ProgramPaths.h"
#include "app/TickSource.h"
#include "cli/Command.h"
#include "cli/ErrorStreamSink.h"
#include "cli/ScanJson.h"
#include "cli/SortedRecords.h"
#include "cli/TextTable.h"
#include "library/LibraryScan.h"
#include "palette/PaletteDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <vector>

using namespace talvik;
using namespace talvik::library;

namespace {

constexpr const char* kUsage = "usage: talvik-cli scan [--json] [--home DIR] DIR...\n";

// --json: every row goes out as its JSON text, sorted by title through temporary files when
// there are many, so that the memory used does not grow with the library.
class JsonRows final : public ScanRows {
public:
    explicit JsonRows(const palette::PaletteDatabase& palettes) : m_palettes(palettes) {}

    bool add(TableRow row) override {
        if (m_count >= RomTable::kMaxRows) return false;
        ++m_count;
        // What ApplyPaletteDatabase does to the window's rows, one row at a time.
        auto cell = [&row](Column c) -> QString& {
            return row.cells[static_cast<std::size_t>(columnIndex(c))];
        };
        if (const palette::PaletteRecord* record =
                m_palettes.find(cell(Column::Crc), cell(Column::Cc))) {
            cell(Column::Title) = record->title;
            row.lists.bgPalette = record->bgPalette;
            row.lists.objPalette = record->objPalette;
            row.lists.winPalette = record->winPalette;
        }
        if (!m_failed && !m_records.add(cli::titleSortKey(row), cli::scanJsonElement(row)))
            m_failed = true;
        return true;
    }
    void finish() override {}

    // The array, in the window's order, written to the stream's device as it is; false when
    // the rows could not be sorted.
    bool print(QTextStream& out) {
        if (m_failed) return false;
        out.flush();
        QIODevice& device = *out.device();
        if (m_count == 0) {
            device.write(cli::kJsonEmptyArray);
            return true;
        }
        device.write(cli::kJsonArrayStart);
        bool first = true;
        const bool drained = m_records.drain([&](const QByteArray& element) {
            if (!first) device.write(cli::kJsonElementSeparator);
            first = false;
            device.write(element);
        });
        device.write(cli::kJsonArrayEnd);
        return drained;
    }
    QString errorString() const { return m_records.errorString(); }

private:
    const palette::PaletteDatabase& m_palettes;
    cli::SortedRecords m_records;
    int m_count = 0;
    bool m_failed = false;
};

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
    if (json) {
        JsonRows rows(palettes);
        ScanFolders(library.searchDirs.dirs(), useCache ? &library.cache : nullptr, rows, services);
        if (!rows.print(context.out)) {
            context.err << "talvik-cli scan: the rows could not be sorted: " << rows.errorString()
                        << "\n";
            return cli::kExitFailure;
        }
    } else {
        ScanSearchDirs(library, useCache, services);
        printTable(context.out, library.rows);
    }
    return status;
}

const cli::CommandRegistration reg{"scan", "list the ROMs of search directories like the library",
                                   &run};

}  // namespace
