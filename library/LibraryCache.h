#pragma once

#include "library/RomTable.h"

#include <QString>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace talvik {
class EventPump;
}

namespace talvik::library {

inline constexpr const char* kCacheFileName = "cache.dat";

// The fifteen texts of a cache entry, in file order.
enum class CacheField {
    Title,
    Path,
    Crc,
    Cc,
    Cgb,
    Sgb,
    MBit,
    Sram,
    Share,
    Settled,
    SizeBytes,
    SramKbit,
    BgPalette,
    ObjPalette,
    WinPalette
};
inline constexpr int kCacheFieldCount = 15;
using CacheEntry = std::array<QString, kCacheFieldCount>;

inline const QString& field(const CacheEntry& entry, CacheField f) {
    return entry[static_cast<std::size_t>(f)];
}

// The library rows of earlier runs, so that the scan need not open files it has seen before.
// The file is a plain run of fifteen-line entries, CR LF line ends, 8-bit text.
class LibraryCache {
public:
    const std::vector<CacheEntry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return static_cast<int>(m_entries.size()); }

    // ReadCache: replaces the contents with those of the file. A missing, empty or unreadable
    // file leaves the cache empty; an entry cut off at the end gets empty texts.
    void read(const QString& path);
    // The same for the file's contents already in memory.
    void readData(const QByteArray& data);
    // LookupCache: the first entry with this path, letter case ignored.
    std::optional<int> lookup(const QString& path) const;
    // The same for the path `dir` + `name`, where `dir` ends with a separator: the scan asks
    // for every directory entry, and this way no path needs to be put together for a hit.
    std::optional<int> lookup(QStringView dir, QStringView name) const;
    // MergeLibraryIntoCache: every library row replaces the entries of its path; entries of
    // files no longer listed stay. Events are pumped at every row and while sorting.
    void merge(const RomTable& library, EventPump& pump);
    // WriteCache: merges, then writes the whole file. With no entries the file is left alone.
    // A failed write leaves the previous file as it was and returns false.
    bool write(const QString& path, const RomTable& library, EventPump& pump, QString* error);

    static CacheEntry entryFromRow(const RomTable& library, int row);
    static QByteArray serialize(const std::vector<CacheEntry>& entries);
    static std::vector<CacheEntry> parse(const QByteArray& data);

private:
    void buildIndex() const;

    std::vector<CacheEntry> m_entries;
    // Entries by a caseless hash of their file name part; names repeat rarely enough that the
    // few entries sharing one are compared in full.
    mutable std::unordered_multimap<std::size_t, int> m_index;
    mutable bool m_indexValid = false;
};

// The library row of a cache hit: the cached cells and lists, no marker.
TableRow cachedRow(const CacheEntry& entry);
// Appends cachedRow(); false when the library is full.
bool appendCachedRow(RomTable& library, const CacheEntry& entry);

}  // namespace talvik::library
