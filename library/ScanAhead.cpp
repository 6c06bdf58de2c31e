#include "library/ScanAhead.h"

#include "app/EventPump.h"
#include "library/DirectoryListing.h"
#include "library/FolderRowReader.h"

#include <chrono>

namespace talvik::library {

namespace {

// How long the scan waits for rows before it lets events run again.
constexpr std::chrono::milliseconds kWaitSlice{2};
// Rows are published in steps: telling the scan of each one would cost a lock each.
constexpr int kPublishStep = 64;

}  // namespace

ScanAhead::ScanAhead(QStringList dirs, QString cachePath, bool useCache, QChar decimalSeparator)
    : m_dirs(std::move(dirs)),
      m_cachePath(std::move(cachePath)),
      m_useCache(useCache),
      m_decimalSeparator(decimalSeparator),
      m_folders(std::make_unique<Folder[]>(static_cast<std::size_t>(m_dirs.size()))) {
    m_worker = std::thread([this] { run(); });
}

ScanAhead::~ScanAhead() {
    m_stop.store(true);
    if (m_worker.joinable()) m_worker.join();
}

bool ScanAhead::prepares(const QStringList& dirs, bool useCache) const {
    return dirs == m_dirs && useCache == m_useCache;
}

LibraryCache ScanAhead::takeCache() {
    m_stop.store(true);
    if (m_worker.joinable()) m_worker.join();
    return std::move(m_cache);
}

void ScanAhead::run() {
    // The cache and the listings come from different places on the disk: both at once.
    std::thread cacheReader;
    if (m_useCache) cacheReader = std::thread([this] { m_cache.read(m_cachePath); });
    for (qsizetype d = 0; d < m_dirs.size() && !m_stop.load(); ++d) {
        Folder& folder = m_folders[static_cast<std::size_t>(d)];
        folder.names = listPlainFiles(m_dirs[d], &folder.unnamable);
        folder.chunks.resize(
            static_cast<std::size_t>((folder.names.size() + kChunkRows - 1) / kChunkRows));
        m_listed.store(static_cast<int>(d + 1), std::memory_order_release);
        tellWaiting();
    }
    if (cacheReader.joinable()) cacheReader.join();
    for (qsizetype d = 0; d < m_dirs.size() && !m_stop.load(); ++d)
        makeRows(m_folders[static_cast<std::size_t>(d)], m_dirs[d]);
}

void ScanAhead::makeRows(Folder& folder, const QString& dir) {
    const QString prefix = folderPrefix(dir);
    const qsizetype count = folder.names.size();
    std::vector<int> hits(static_cast<std::size_t>(count), -1);
    QStringList unknown;
    for (qsizetype i = 0; i < count; ++i) {
        const std::optional<int> hit =
            m_useCache ? m_cache.lookup(prefix, folder.names[i]) : std::nullopt;
        if (hit)
            hits[static_cast<std::size_t>(i)] = *hit;
        else
            unknown.append(folder.names[i]);
    }
    FolderRowReader reader(prefix, std::move(unknown), m_decimalSeparator);
    for (int i = 0; i < count; ++i) {
        if (m_stop.load(std::memory_order_relaxed)) return;
        std::unique_ptr<Chunk>& chunk = folder.chunks[static_cast<std::size_t>(i / kChunkRows)];
        if (!chunk) chunk = std::make_unique<Chunk>();
        const int hit = hits[static_cast<std::size_t>(i)];
        chunk->rows[static_cast<std::size_t>(i % kChunkRows)] =
            hit >= 0 ? std::optional<TableRow>(m_cache.row(hit)) : reader.next();
        if ((i + 1) % kPublishStep == 0 || i + 1 == count) {
            folder.made.store(i + 1, std::memory_order_release);
            tellWaiting();
        }
    }
}

void ScanAhead::tellWaiting() {
    // Taken and let go, so that a scan between its test and its wait cannot miss this.
    { const std::lock_guard<std::mutex> lock(m_mutex); }
    m_progress.notify_all();
}

template <typename Done>
void ScanAhead::waitUntil(const Done& done, EventPump& pump) {
    while (!done()) {
        pump.pumpEvents();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_progress.wait_for(lock, kWaitSlice, done);
    }
}

QStringList ScanAhead::listing(qsizetype folder, Log& log, EventPump& pump) {
    waitUntil([&] { return m_listed.load(std::memory_order_acquire) > folder; }, pump);
    const Folder& listed = m_folders[static_cast<std::size_t>(folder)];
    logUnnamableFiles(m_dirs[folder], listed.unnamable, log);
    return listed.names;
}

void ScanAhead::openFolder(qsizetype folder, const QStringList&, EventPump&) {
    m_open = &m_folders[static_cast<std::size_t>(folder)];
    m_taken = 0;
}

std::optional<TableRow> ScanAhead::next(EventPump& pump) {
    Folder& folder = *m_open;
    const int index = m_taken++;
    waitUntil([&] { return folder.made.load(std::memory_order_acquire) > index; }, pump);
    std::unique_ptr<Chunk>& chunk = folder.chunks[static_cast<std::size_t>(index / kChunkRows)];
    std::optional<TableRow> row =
        std::move(chunk->rows[static_cast<std::size_t>(index % kChunkRows)]);
    // The worker is past this chunk for good.
    if (index % kChunkRows == kChunkRows - 1 || index + 1 == folder.names.size()) chunk.reset();
    return row;
}

}  // namespace talvik::library
