#pragma once

#include "library/RomTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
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
// The file is a plain run of fifteen-line entries, CR LF line ends, 8-bit text. The cache keeps
// the entries in that form, one block of bytes with where each entry starts, and turns an entry
// into texts only when it is asked for: a library of 50,000 ROMs reads in a few milliseconds and
// takes a fifth of the memory it would as texts.
class LibraryCache {
public:
    bool isEmpty() const { return m_starts.empty(); }
    int size() const { return static_cast<int>(m_starts.size()); }

    // ReadCache: replaces the contents with those of the file. A missing, empty or unreadable
    // file leaves the cache empty; damaged entries, and one cut off at the end, are dropped.
    // With a pump, events run every few thousand entries.
    void read(const QString& path, EventPump* pump = nullptr);
    // The same for the file's contents already in memory.
    void readData(QByteArray data, EventPump* pump = nullptr);

    // The entry at `index` (0 to size() - 1), its fifteen texts.
    CacheEntry entry(int index) const;
    // The short texts of rows already made, per field, so that later rows share them.
    using SharedTexts = std::array<QHash<QByteArray, QString>, kCacheFieldCount>;
    // The library row of the entry: its cells and lists, no marker. The short texts that
    // repeat from row to row (Yes, No, sizes, palettes) are shared between the rows.
    TableRow row(int index) const { return row(index, m_sharedTexts); }
    // The same, sharing through `shared`: threads that make rows at once each have their own.
    TableRow row(int index, SharedTexts& shared) const;

    // LookupCache: the first entry with this path, compared as the file system compares names.
    std::optional<int> lookup(const QString& path) const;
    // The same for the path `dir` + `name`, where `dir` ends with a separator: the scan asks
    // for every directory entry, and this way no path needs to be put together for a hit.
    std::optional<int> lookup(QStringView dir, QStringView name) const;
    // Readies lookup() for the entries as they are now; with a pump, events run every few
    // thousand entries. lookup() does it itself, all at once, when it has not been done.
    void prepareLookups(EventPump* pump) const;

    // MergeLibraryIntoCache: every library row replaces the entries of its path; entries of
    // files no longer listed stay. A row that is not sound (a line break in a title or a name)
    // is left out. Events are let run every few milliseconds.
    void merge(const RomTable& library, EventPump& pump);
    // WriteCache: merges, then writes the whole file. With no entries the file is left alone,
    // and so is a file that holds exactly what would be written, untouched since this cache read
    // or wrote it. A failed write leaves the previous file as it was and returns false.
    bool write(const QString& path, const RomTable& library, EventPump& pump, QString* error);
    // The entries in the file's form: what write() writes once merge() has run.
    const QByteArray& data() const { return m_data; }

    // Whether the entry keeps its fifteen lines and holds what a library row holds (a path, the
    // checksums in hexadecimal, Yes or No, decimal sizes); only such entries are written and
    // read, so a damaged one is never taken for a library row.
    static bool isSound(const CacheEntry& entry);

private:
    // Where the fields of entry `index` lie in m_data, without their line ends.
    std::array<QByteArrayView, kCacheFieldCount> linesOf(int index) const;
    QString text(int index, CacheField f) const;
    void setData(QByteArray data, std::vector<std::uint32_t> starts);
    // Notes that the file at `path` holds `data` as of now.
    void noteFile(const QString& path, const QByteArray& data);
    bool fileHolds(const QString& path, const QByteArray& data) const;

    QByteArray m_data;
    // The file as this cache last read or wrote it: its bytes, and when it was last changed.
    struct FileSeen {
        QString path;
        QByteArray data;
        QDateTime modified;
    } m_fileSeen;
    std::vector<std::uint32_t> m_starts;  // offset of each entry's first line in m_data
    // Open addressing over the entries, by a hash of their paths folded where letter case does
    // not count: slot i holds an entry's index + 1 (0 is free) and the low bits of the hash.
    mutable std::vector<std::uint32_t> m_slots;
    mutable std::vector<std::uint32_t> m_slotHashes;
    mutable bool m_indexValid = false;
    mutable SharedTexts m_sharedTexts;
};

// The files of the library rows that cache.dat cannot keep, for a line break in a text of theirs.
QStringList pathsKeptOutOfTheCache(const RomTable& library);

}  // namespace talvik::library
