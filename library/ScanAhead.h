#pragma once

#include "library/LibraryCache.h"
#include "library/LibraryScan.h"
#include "library/RomTable.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace talvik::library {

// The start's scan, begun on threads of its own as soon as the search directories are known:
// while the window is still being built, cache.dat is read, the folders are listed and their
// rows are made on a few threads at once, from the cache or from the files. The scan itself
// (ScanSearchDirs with this input) then takes the rows in order as they come, with its progress,
// log lines and events as ever. Used for one scan; destroying it stops what is still running.
class ScanAhead final : public ScanInput {
public:
    // With `useCache`, the cache is read from `cachePath` first (a missing file is an empty
    // cache).
    ScanAhead(QStringList dirs, QString cachePath, bool useCache, QChar decimalSeparator);
    ~ScanAhead() override;
    ScanAhead(const ScanAhead&) = delete;
    ScanAhead& operator=(const ScanAhead&) = delete;

    const QStringList& dirs() const { return m_dirs; }
    // Whether it prepares the scan of exactly these folders, with the cache or without.
    bool prepares(const QStringList& dirs, bool useCache) const;
    // The cache as read, once the work has stopped (what was not taken is dropped).
    LibraryCache takeCache();

    QStringList listing(qsizetype folder, Log& log, EventPump& pump) override;
    void openFolder(qsizetype folder, const QStringList& names, EventPump& pump) override;
    std::optional<TableRow> next(EventPump& pump) override;

private:
    // Rows are made and handed over in chunks of a folder's files, each chunk by one of the
    // workers, and freed as soon as the scan has taken its rows.
    static constexpr int kChunkRows = 256;
    // How far the workers may get ahead of the scan: what a fast disk buys beyond this only
    // costs memory.
    static constexpr int kChunksAhead = 64;
    struct Chunk {
        std::array<std::optional<TableRow>, kChunkRows> rows;
    };
    struct Folder {
        QStringList names;
        QStringList unnamable;
        int firstChunk = 0;  // its first chunk's number among all chunks
    };

    void stopWork();
    void run();
    void makeChunks();
    void makeChunk(int number, LibraryCache::SharedTexts& shared);
    void tellWaiting();
    // Lets events run while the work has not got as far as `done` says.
    template <typename Done>
    void waitUntil(const Done& done, EventPump& pump);

    const QStringList m_dirs;
    const QString m_cachePath;
    const bool m_useCache;
    const QChar m_decimalSeparator;
    LibraryCache m_cache;
    std::vector<Folder> m_folders;
    // Per chunk, in order over all folders: its folder, its rows, whether they are ready.
    std::vector<int> m_chunkFolders;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::unique_ptr<std::atomic<bool>[]> m_chunkMade;
    std::atomic<bool> m_listed{false};  // the folders and chunks above are set
    std::atomic<int> m_nextChunk{0};    // the next chunk for a worker to make
    std::atomic<int> m_chunksTaken{0};  // chunks the scan is through with
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_progress;
    std::thread m_worker;
    // The scan's side: where it is.
    const Folder* m_open = nullptr;
    int m_taken = 0;
};

}  // namespace talvik::library
