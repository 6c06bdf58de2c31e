#include "library/LibraryCache.h"

#include "app/AtomicFile.h"
#include "app/EventPump.h"

#include <QFile>
#include <QList>
#include <algorithm>

namespace talvik::library {

namespace {

// Cache fields 1 to 9 are the nine cells in logical column order.
constexpr int kCellFields = kColumnCount;
// Merging lets the window breathe this often while sorting a large cache.
constexpr int kComparisonsPerPump = 512;

}  // namespace

namespace {

char16_t foldedUnit(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128) return u >= 'A' && u <= 'Z' ? static_cast<char16_t>(u + 32) : u;
    return c.toCaseFolded().unicode();
}

// Of `head` followed by `tail`, so that a path split into folder and name hashes as a whole.
std::size_t caselessHash(QStringView head, QStringView tail = {}) {
    std::size_t hash = 1469598103934665603ull;
    for (QChar c : head) hash = (hash ^ foldedUnit(c)) * 1099511628211ull;
    for (QChar c : tail) hash = (hash ^ foldedUnit(c)) * 1099511628211ull;
    return hash;
}

qsizetype nameStart(QStringView path) {
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    slash = std::max(slash, path.lastIndexOf(QLatin1Char('\\')));
#endif
    return slash + 1;
}

bool caselessEqual(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether `path` is `dir` followed by `name`: nearly every hit has the very spelling it was
// stored with, so the exact test comes first.
bool isPath(const QString& path, QStringView dir, QStringView name) {
    if (path.size() != dir.size() + name.size()) return false;
    const QStringView head = QStringView(path).left(dir.size());
    const QStringView tail = QStringView(path).mid(dir.size());
    if (head == dir && tail == name) return true;
    return caselessEqual(head, dir) && caselessEqual(tail, name);
}

}  // namespace

CacheEntry LibraryCache::entryFromRow(const RomTable& library, int row) {
    CacheEntry entry;
    const RowCells& cells = library.cells(row);
    for (int i = 0; i < kCellFields; ++i)
        entry[static_cast<std::size_t>(i)] = cells[static_cast<std::size_t>(i)];
    const RowListEntry lists = library.listEntry(row);
    entry[static_cast<std::size_t>(CacheField::Settled)] = lists.sizeSettled;
    entry[static_cast<std::size_t>(CacheField::SizeBytes)] = lists.sizeBytes;
    entry[static_cast<std::size_t>(CacheField::SramKbit)] = lists.sramKbit;
    entry[static_cast<std::size_t>(CacheField::BgPalette)] = lists.bgPalette;
    entry[static_cast<std::size_t>(CacheField::ObjPalette)] = lists.objPalette;
    entry[static_cast<std::size_t>(CacheField::WinPalette)] = lists.winPalette;
    return entry;
}

TableRow cachedRow(const CacheEntry& entry) {
    static_assert(kCellFields == 9);
    return TableRow{
        RowCells{entry[0], entry[1], entry[2], entry[3], entry[4], entry[5], entry[6], entry[7],
                 entry[8]},
        RowListEntry{field(entry, CacheField::BgPalette), field(entry, CacheField::ObjPalette),
                     field(entry, CacheField::WinPalette), QString(),
                     field(entry, CacheField::SizeBytes), field(entry, CacheField::SramKbit),
                     field(entry, CacheField::Settled)}};
}

bool appendCachedRow(RomTable& library, const CacheEntry& entry) {
    TableRow row = cachedRow(entry);
    return library.appendRow(std::move(row.cells), row.lists);
}

QByteArray LibraryCache::serialize(const std::vector<CacheEntry>& entries) {
    QByteArray data;
    for (const CacheEntry& entry : entries) {
        for (const QString& text : entry) {
            data += text.toLocal8Bit();
            data += "\r\n";
        }
    }
    return data;
}

std::vector<CacheEntry> LibraryCache::parse(const QByteArray& data) {
    std::vector<CacheEntry> entries;
    if (data.isEmpty()) return entries;
    QList<QByteArray> lines = data.split('\n');
    if (data.endsWith('\n')) lines.removeLast();  // the last line's end starts no line
    for (qsizetype first = 0; first < lines.size(); first += kCacheFieldCount) {
        CacheEntry entry;
        for (int i = 0; i < kCacheFieldCount && first + i < lines.size(); ++i) {
            QByteArray line = lines[first + i];
            if (line.endsWith('\r')) line.chop(1);
            entry[static_cast<std::size_t>(i)] = QString::fromLocal8Bit(line);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void LibraryCache::read(const QString& path) {
    QFile file(path);
    // An unreadable file is an empty cache; whatever was read up to an error still counts.
    readData(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void LibraryCache::readData(const QByteArray& data) {
    m_entries = parse(data);
    m_indexValid = false;
}

void LibraryCache::buildIndex() const {
    m_index.clear();
    m_index.reserve(m_entries.size());
    for (int i = 0; i < size(); ++i) {
        const QStringView path = field(m_entries[static_cast<std::size_t>(i)], CacheField::Path);
        // The whole path: a collection that names every game the same in its own folder would
        // otherwise make each lookup walk all of them.
        m_index.emplace(caselessHash(path), i);
    }
    m_indexValid = true;
}

std::optional<int> LibraryCache::lookup(const QString& path) const {
    const qsizetype start = nameStart(path);
    return lookup(QStringView(path).left(start), QStringView(path).mid(start));
}

std::optional<int> LibraryCache::lookup(QStringView dir, QStringView name) const {
    if (!m_indexValid) buildIndex();
    std::optional<int> first;
    const auto [begin, end] = m_index.equal_range(caselessHash(dir, name));
    for (auto it = begin; it != end; ++it) {
        if (first && *first < it->second) continue;
        if (isPath(field(m_entries[static_cast<std::size_t>(it->second)], CacheField::Path), dir,
                   name))
            first = it->second;
    }
    return first;
}

void LibraryCache::merge(const RomTable& library, EventPump& pump) {
    struct Marked {
        CacheEntry entry;
        bool isNew;
    };
    std::vector<Marked> all;
    all.reserve(m_entries.size() + static_cast<std::size_t>(library.count()));
    for (CacheEntry& entry : m_entries) all.push_back({std::move(entry), false});
    for (int row = 1; row <= library.count(); ++row) {
        all.push_back({entryFromRow(library, row), true});
        pump.pumpEvents();
    }

    // Paths compare exactly here; a stable sort keeps the library's own order among equal paths.
    int comparisons = 0;
    std::stable_sort(all.begin(), all.end(), [&](const Marked& a, const Marked& b) {
        if (++comparisons % kComparisonsPerPump == 0) pump.pumpEvents();
        return field(a.entry, CacheField::Path) < field(b.entry, CacheField::Path);
    });

    // Of equal paths the first new entry wins; without a new one, the last old one stays.
    std::vector<Marked> merged;
    merged.reserve(all.size());
    for (Marked& m : all) {
        if (!merged.empty() &&
            field(merged.back().entry, CacheField::Path) == field(m.entry, CacheField::Path)) {
            if (!merged.back().isNew) merged.back() = std::move(m);
            continue;
        }
        merged.push_back(std::move(m));
    }

    m_entries.clear();
    m_entries.reserve(merged.size());
    for (Marked& m : merged) m_entries.push_back(std::move(m.entry));
    m_indexValid = false;
}

bool LibraryCache::write(const QString& path, const RomTable& library, EventPump& pump,
                         QString* error) {
    merge(library, pump);
    if (m_entries.empty()) return true;
    return writeFileAtomically(path, serialize(m_entries), error);
}

}  // namespace talvik::library
