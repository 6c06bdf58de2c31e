/*
 * Lists the folders and makes their table rows on background threads, while the scan's own thread
 * collects the rows in folder and file order. run() numbers chunks of rows across all folders and
 * publishes the listing through m_listed; the workers in makeChunks() then share out the numbers
 * and flag each finished chunk in m_chunkMade. Chunks the scan is through with move m_chunksTaken
 * on, which lets the workers go further. The scan has to call listing() before openFolder(), and
 * openFolder() before next().
 */
#include "library/ScanAhead.h"

#include "app/EventPump.h"
#include "library/DirectoryListing.h"
#include "library/FolderRowReader.h"

#include <algorithm>
#include <chrono>

namespace talvik::library {

namespace {

// How long the scan waits for rows before it lets events run again.
constexpr std::chrono::milliseconds kWaitSlice{2};
// More requests in flight gain nothing on a disk or in the page cache, and more threads would
// only compete with the window for the processor.
constexpr unsigned kMaxWorkers = 4;

}  // namespace

ScanAhead::ScanAhead(QStringList dirs, QString cachePath, bool useCache, QChar decimalSeparator)
    : m_dirs(std::move(dirs)),
      m_cachePath(std::move(cachePath)),
      m_useCache(useCache),
      m_decimalSeparator(decimalSeparator),
      m_folders(static_cast<std::size_t>(m_dirs.size())) {
    m_worker = std::thread([this] { run(); });
}

ScanAhead::~ScanAhead() {
    stopWork();
}

bool ScanAhead::prepares(const QStringList& dirs, bool useCache) const {
    return dirs == m_dirs && useCache == m_useCache;
}

// The join comes before the move: until then a thread may still be filling m_cache or looking rows
// up in it.
LibraryCache ScanAhead::takeCache() {
    stopWork();
    return std::move(m_cache);
}

void ScanAhead::stopWork() {
    m_stop.store(true);
    tellWaiting();  // workers waiting for room
    if (m_worker.joinable()) m_worker.join();
}

void ScanAhead::run() {
    // The cache and the listings come from different places on the disk: both at once.
    std::thread cacheReader;
    if (m_useCache) cacheReader = std::thread([this] { m_cache.read(m_cachePath); });
    int chunks = 0;
    for (std::size_t d = 0; d < m_folders.size() && !m_stop.load(); ++d) {
        Folder& folder = m_folders[d];
        folder.names = listPlainFiles(m_dirs[static_cast<qsizetype>(d)], &folder.unnamable);
        folder.firstChunk = chunks;
        // Rounded up: 600 files make 855 / 256 = 3 chunks, and an empty folder makes none.
        const int count = static_cast<int>((folder.names.size() + kChunkRows - 1) / kChunkRows);
        m_chunkFolders.insert(m_chunkFolders.end(), static_cast<std::size_t>(count),
                              static_cast<int>(d));
        chunks += count;
    }
    m_chunks.resize(static_cast<std::size_t>(chunks));
    m_chunkMade = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(chunks));
    // Pairs with the acquire in listing(), so the scan sees the folders and chunk tables complete.
    // It does not wait for the cache.
    m_listed.store(true, std::memory_order_release);
    tellWaiting();
    // The workers look rows up in the cache, so it has to be read to the end first.
    if (cacheReader.joinable()) cacheReader.join();
    makeChunks();
}

void ScanAhead::makeChunks() {
    const auto work = [this] {
        LibraryCache::SharedTexts shared;
        for (;;) {
            const int number = m_nextChunk.fetch_add(1);
            if (number >= static_cast<int>(m_chunks.size())) return;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // With 10 chunks taken, numbers up to 73 may be made; a worker holding 74 waits
                // until one more is taken.
                m_progress.wait(lock, [&] {
                    return m_stop.load() || number < m_chunksTaken.load() + kChunksAhead;
                });
            }
            if (m_stop.load()) return;
            makeChunk(number, shared);
        }
    };
    // hardware_concurrency() may return 0, which the clamp turns into 2. This thread is one of the
    // count.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, kMaxWorkers);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < count; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}

void ScanAhead::makeChunk(int number, LibraryCache::SharedTexts& shared) {
    const int folderIndex = m_chunkFolders[static_cast<std::size_t>(number)];
    const Folder& folder = m_folders[static_cast<std::size_t>(folderIndex)];
    const QString prefix = folderPrefix(m_dirs[folderIndex]);
    const int first = (number - folder.firstChunk) * kChunkRows;
    const int end = static_cast<int>(std::min<qsizetype>(first + kChunkRows, folder.names.size()));
    auto chunk = std::make_unique<Chunk>();
    for (int i = first; i < end; ++i) {
        if (m_stop.load(std::memory_order_relaxed)) return;
        const QString& name = folder.names[i];
        const std::optional<int> hit = m_useCache ? m_cache.lookup(prefix, name) : std::nullopt;
        chunk->rows[static_cast<std::size_t>(i - first)] =
            hit ? std::optional<TableRow>(m_cache.row(*hit, shared))
                : libraryRowOfFile(prefix + name, m_decimalSeparator);
    }
    m_chunks[static_cast<std::size_t>(number)] = std::move(chunk);
    // Set after the chunk is in place: the release makes its rows visible to next(), which tests
    // the flag with acquire.
    m_chunkMade[static_cast<std::size_t>(number)].store(true, std::memory_order_release);
    tellWaiting();
}

void ScanAhead::tellWaiting() {
    // Taken and let go, so that a waiter between its test and its wait cannot miss this.
    { const std::lock_guard<std::mutex> lock(m_mutex); }
    m_progress.notify_all();
}

// Events run without the lock held, and each wait ends after kWaitSlice at the latest, so they
// keep running even when no chunk gets finished.
template <typename Done>
void ScanAhead::waitUntil(const Done& done, EventPump& pump) {
    while (!done()) {
        pump.pumpEvents();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_progress.wait_for(lock, kWaitSlice, done);
    }
}

QStringList ScanAhead::listing(qsizetype folder, Log& log, EventPump& pump) {
    waitUntil([this] { return m_listed.load(std::memory_order_acquire); }, pump);
    const Folder& listed = m_folders[static_cast<std::size_t>(folder)];
    logUnnamableFiles(m_dirs[folder], listed.unnamable, log);
    return listed.names;
}

void ScanAhead::openFolder(qsizetype folder, const QStringList&, EventPump&) {
    m_open = &m_folders[static_cast<std::size_t>(folder)];
    m_taken = 0;
}

// Index 300 in a folder whose first chunk is 3 lies in chunk 3 + 300 / 256 = 4, row 44. It must
// not be called more often than the folder has names.
std::optional<TableRow> ScanAhead::next(EventPump& pump) {
    const Folder& folder = *m_open;
    const int index = m_taken++;
    const auto number = static_cast<std::size_t>(folder.firstChunk + index / kChunkRows);
    waitUntil([&] { return m_chunkMade[number].load(std::memory_order_acquire); }, pump);
    std::optional<TableRow> row =
        std::move(m_chunks[number]->rows[static_cast<std::size_t>(index % kChunkRows)]);
    // The last row of a full chunk or of the folder frees the chunk. The workers' limit rests on
    // this count, so a folder's rows have to be taken to the end.
    if (index % kChunkRows == kChunkRows - 1 || index + 1 == folder.names.size()) {
        m_chunks[number].reset();
        m_chunksTaken.fetch_add(1);
        tellWaiting();
    }
    return row;
}

}  // namespace talvik::library
