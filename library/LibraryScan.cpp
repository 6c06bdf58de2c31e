#include "library/LibraryScan.h"

#include "app/AppState.h"
#include "app/BusyIndicator.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "library/DirectoryListing.h"
#include "library/FolderRowReader.h"
#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "library/Palettes.h"
#include "library/RowInfo.h"
#include "library/ScanAhead.h"
#include "palette/PaletteDatabase.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace talvik::library {

namespace {

// The cache is asked for a whole folder before its first row is taken; a large folder takes a
// few tens of milliseconds, so events run in between.
constexpr qsizetype kLookupsPerPump = 4096;

// Only for the progress display: the entries that look like ROM files by name ("*.gb*").
int estimateRomCount(const std::vector<QStringList>& listings) {
    int count = 0;
    for (const QStringList& names : listings)
        for (const QString& name : names)
            if (name.contains(QLatin1String(".gb"), Qt::CaseInsensitive)) ++count;
    return count;
}

LibraryScanHooks& hooksOf(LibraryServices& services) {
    static LibraryScanHooks none;
    return services.hooks ? *services.hooks : none;
}

class ScanProgress {
public:
    ScanProgress(BusyIndicator* busy, int estimate) : m_busy(busy), m_estimate(estimate) {}
    void rowsAdded(int added) {
        if (!m_busy || added < 1) return;
        if (added > m_estimate) m_estimate = added;
        const double px = 40.0 + 540.0 * added / m_estimate;
        m_busy->showProgress(px / kScanBannerFullPx);
    }
    void complete() {
        if (m_busy) m_busy->showProgress(1.0);
    }

private:
    BusyIndicator* m_busy;
    int m_estimate;
};

// Listed and read here and now: a folder's files the cache does not know are read ahead on other
// threads while the rows before them are taken.
class FoldersReadNow final : public ScanInput {
public:
    FoldersReadNow(const QStringList& dirs, const LibraryCache* cache, QChar decimalSeparator)
        : m_dirs(dirs), m_cache(cache), m_decimalSeparator(decimalSeparator) {}

    QStringList listing(qsizetype folder, Log& log, EventPump& pump) override {
        return listPlainFiles(m_dirs[folder], log, &pump);
    }

    void openFolder(qsizetype folder, const QStringList& names, EventPump& pump) override {
        const QString prefix = folderPrefix(m_dirs[folder]);
        if (m_cache) m_cache->prepareLookups(&pump);
        m_hits.assign(static_cast<std::size_t>(names.size()), -1);
        QStringList unknown;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i % kLookupsPerPump == kLookupsPerPump - 1) pump.pumpEvents();
            const std::optional<int> hit =
                m_cache ? m_cache->lookup(prefix, names[i]) : std::nullopt;
            if (hit)
                m_hits[static_cast<std::size_t>(i)] = *hit;
            else
                unknown.append(names[i]);
        }
        m_next = 0;
        m_reader.reset();  // the folder before's threads end before this one's start
        m_reader =
            std::make_unique<FolderRowReader>(prefix, std::move(unknown), m_decimalSeparator);
    }

    std::optional<TableRow> next(EventPump&) override {
        const int hit = m_hits[m_next++];
        if (hit >= 0) return m_cache->row(hit);
        return m_reader->next();
    }

private:
    const QStringList& m_dirs;
    const LibraryCache* m_cache;
    const QChar m_decimalSeparator;
    std::vector<int> m_hits;  // per name of the open folder: its cache entry, or -1
    std::size_t m_next = 0;
    std::unique_ptr<FolderRowReader> m_reader;
};

// Each file becomes a row in listing order, with the progress and the events after it.
int scanFolder(qsizetype folder, const QStringList& names, ScanInput& input, ScanRows& rows,
               int addedBefore, ScanProgress& progress, LibraryServices& services) {
    input.openFolder(folder, names, services.pump);
    int added = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        std::optional<TableRow> row = input.next(services.pump);
        if (row && rows.add(std::move(*row))) ++added;
        progress.rowsAdded(addedBefore + added);
        services.pump.pumpEvents();
    }
    return added;
}

// The window's scan: rows into the library, then the palette database and the sort by title.
class LibraryRowsOfScan final : public ScanRows {
public:
    LibraryRowsOfScan(LibraryState& library, LibraryServices& services)
        : m_library(library), m_services(services) {}
    void expect(qsizetype entries) override {
        m_library.rows.reserve(static_cast<int>(std::min<qsizetype>(entries, RomTable::kMaxRows)));
    }
    bool add(TableRow row) override {
        return m_library.rows.appendRow(std::move(row.cells), row.lists);
    }
    void finish() override {
        ApplyPaletteDatabase(m_library.rows, m_services.palettes);
        m_services.pump.pumpEvents();
        sortLibraryAt(m_library, positionOf(m_library.rowOrder, Column::Title),
                      m_library.sort.descending, &m_services.pump);
    }

private:
    LibraryState& m_library;
    LibraryServices& m_services;
};

}  // namespace

void ClearLibrary(LibraryState& library, EventPump* pump) {
    library.rows.clear(pump);
}

int ScanFolders(const QStringList& dirs, const LibraryCache* cache, ScanRows& rows,
                LibraryServices& services) {
    FoldersReadNow input(dirs, cache, services.decimalSeparator);
    return ScanFolders(dirs, input, rows, services);
}

int ScanFolders(const QStringList& dirs, ScanInput& input, ScanRows& rows,
                LibraryServices& services) {
    services.log.append(QString());
    services.log.append(QStringLiteral("Scanning Searchdirectories ..."));
    // Each directory is listed once; the estimate is taken from the same listing.
    std::vector<QStringList> listings;
    listings.reserve(static_cast<std::size_t>(dirs.size()));
    qsizetype entries = 0;
    for (qsizetype d = 0; d < dirs.size(); ++d) {
        listings.push_back(input.listing(d, services.log, services.pump));
        entries += listings.back().size();
    }
    rows.expect(entries);
    ScanProgress progress(services.busy, estimateRomCount(listings));
    int total = 0;
    for (qsizetype d = 0; d < dirs.size(); ++d) {
        const QString& dir = dirs[d];
        const int found = scanFolder(d, listings[static_cast<std::size_t>(d)], input, rows, total,
                                     progress, services);
        total += found;
        // Only an empty listing can hide a folder that is gone or closed to us.
        const QString problem =
            listings[static_cast<std::size_t>(d)].isEmpty() ? folderProblem(dir) : QString();
        // Its names are not needed any more; a large folder's list is worth giving back.
        listings[static_cast<std::size_t>(d)] = QStringList();
        if (!problem.isEmpty())
            services.log.append(QStringLiteral("WARNING: Searchdir \"") + dir +
                                QStringLiteral("\" ") + problem + QLatin1Char('.'));
        else
            services.log.append(QStringLiteral("Scanned \"") + dir + QStringLiteral("\". ") +
                                QString::number(found) + QStringLiteral(" ROMs found"));
    }
    progress.complete();
    rows.finish();
    services.log.append(QStringLiteral("Scanning complete ... ") + QString::number(total) +
                        QStringLiteral(" ROMs found."));
    services.log.append(QString());
    return total;
}

namespace {

int scanIntoLibrary(LibraryState& library, const QStringList& dirs, ScanInput& input,
                    LibraryServices& services) {
    LibraryScanHooks& hooks = hooksOf(services);
    hooks.scanStarting();
    ClearLibrary(library, &services.pump);
    int total = 0;
    if (!dirs.isEmpty()) {
        library.scanRunning = true;
        LibraryRowsOfScan rows(library, services);
        total = ScanFolders(dirs, input, rows, services);
    }
    library.scanRunning = false;
    hooks.scanFinished();
    library.autostripCursor = 0;
    return total;
}

}  // namespace

int ScanSearchDirs(LibraryState& library, bool useCache, LibraryServices& services) {
    const QStringList dirs = library.searchDirs.dirs();
    FoldersReadNow input(dirs, useCache ? &library.cache : nullptr, services.decimalSeparator);
    return scanIntoLibrary(library, dirs, input, services);
}

int ScanSearchDirs(LibraryState& library, ScanAhead& ahead, LibraryServices& services) {
    const int total = scanIntoLibrary(library, ahead.dirs(), ahead, services);
    library.cache = ahead.takeCache();
    return total;
}

bool RescanSearchDirs(LibraryState& library, const RomTable& multiRom, AppState& app,
                      bool autostripOption, const ProgramPaths& paths, LibraryServices& services) {
    if (library.scanRunning) return false;
    LibraryScanHooks& hooks = hooksOf(services);
    app.ready = false;
    if (services.busy) services.busy->enterBusy();
    hooks.setAutostripEnabled(false);

    QStringList shared;
    for (int row = 1; row <= library.rows.count(); ++row)
        if (library.rows.cell(row, Column::Share)
                .compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0)
            shared.append(library.rows.cell(row, Column::File));

    palette::ReloadPaletteDatabase(services.palettes, paths);
    ScanSearchDirs(library, false, services);

    for (const QString& path : shared)
        if (const int row = library.rows.findFile(path))
            library.rows.setCell(row, Column::Share, QStringLiteral("Yes"));

    hooks.setAutostripEnabled(autostripOption);
    if (MarkLibraryRowsInMultiRom(library.rows, multiRom)) hooks.repaintLibrary();
    if (services.busy) services.busy->leaveBusy();
    app.ready = true;
    return true;
}

bool RomsTabShown(LibraryState& library, LibraryServices& services) {
    // The scan lets events run, and one of them may be this tab shown again.
    if (!library.searchDirs.changed() || library.scanRunning) return false;
    const bool busy = !library.searchDirs.isEmpty() && services.busy;
    if (busy) services.busy->enterBusy();
    library.searchDirs.clearChanged();
    library.cache.merge(library.rows, services.pump);
    ScanSearchDirs(library, true, services);
    library.autostripCursor = 0;
    if (busy) services.busy->leaveBusy();
    return true;
}

}  // namespace talvik::library
