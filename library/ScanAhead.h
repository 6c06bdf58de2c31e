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
// rows are made, from the cache or from the files. The scan itself (ScanSearchDirs with this
// input) then takes the rows in order as they come, with its progress, log lines and events as
// ever. Used for one scan; destroying it stops what is still running.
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
    // Rows are handed over in chunks; a chunk is freed as soon as its rows are taken.
    static constexpr int kChunkRows = 256;
    struct Chunk {
        std::array<std::optional<TableRow>, kChunkRows> rows;
    };
    struct Folder {
        QStringList names;
        QStringList unnamable;
        std::vector<std::unique_ptr<Chunk>> chunks;
        std::atomic<int> made{0};  // rows ready to be taken, from the first
    };

    void run();
    void makeRows(Folder& folder, const QString& dir);
    void tellWaiting();
    // Lets events run while the work has not got as far as `done` says.
    template <typename Done>
    void waitUntil(const Done& done, EventPump& pump);

    const QStringList m_dirs;
    const QString m_cachePath;
    const bool m_useCache;
    const QChar m_decimalSeparator;
    LibraryCache m_cache;
    std::unique_ptr<Folder[]> m_folders;
    std::atomic<int> m_listed{0};  // folders listed, from the first
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_progress;
    std::thread m_worker;
    // The scan's side: where it is.
    Folder* m_open = nullptr;
    int m_taken = 0;
};

}  // namespace talvik::library
