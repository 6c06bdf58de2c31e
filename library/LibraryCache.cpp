#include "library/LibraryCache.h"

#include "app/AtomicFile.h"
#include "app/EventPump.h"
#include "app/TickSource.h"

#include <QFile>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace talvik::library {

namespace {

// Reading and indexing let events run this often on a large cache.
constexpr int kEntriesPerPump = 4096;
// Merging asks the clock this often while sorting, and lets events run every few milliseconds.
constexpr int kComparisonsPerClockLook = 4096;
constexpr std::uint32_t kMergePumpMs = 10;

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

// Paths are sorted byte by byte in the file's 8-bit form.
bool bytesLess(QByteArrayView a, QByteArrayView b) {
    const int order =
        std::memcmp(a.data(), b.data(), static_cast<std::size_t>(std::min(a.size(), b.size())));
    return order < 0 || (order == 0 && a.size() < b.size());
}

// The lines of one entry, missing ones empty, each without its line end.
std::array<QByteArrayView, kCacheFieldCount> splitEntry(const char* begin, const char* end) {
    std::array<QByteArrayView, kCacheFieldCount> lines{};
    const char* at = begin;
    for (QByteArrayView& line : lines) {
        if (at >= end) break;
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
        const char* next = lineEnd ? lineEnd + 1 : end;
        if (!lineEnd) lineEnd = end;
        if (lineEnd > at && lineEnd[-1] == '\r') --lineEnd;
        line = QByteArrayView(at, lineEnd - at);
        at = next;
    }
    return lines;
}

// Where every entry of the file's contents starts: fifteen lines each, the last line's end
// starting no line.
std::vector<std::uint32_t> entryStarts(const QByteArray& data, EventPump* pump) {
    std::vector<std::uint32_t> starts;
    const char* const begin = data.constData();
    const char* const end = begin + data.size();
    const char* at = begin;
    while (at < end) {
        if (pump && starts.size() % kEntriesPerPump == kEntriesPerPump - 1) pump->pumpEvents();
        starts.push_back(static_cast<std::uint32_t>(at - begin));
        for (int line = 0; line < kCacheFieldCount && at < end; ++line) {
            const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
            at = lineEnd ? lineEnd + 1 : end;
        }
    }
    return starts;
}

// One row in the file's form, appended to `out`.
class EntryWriter {
public:
    explicit EntryWriter(QByteArray& out) : m_out(out) {}
    void text(const QString& text) {
        const qsizetype at = m_out.size();
        m_out.resize(at + m_encoder.requiredSpace(text.size()) + 2);
        char* end = m_encoder.appendToBuffer(m_out.data() + at, text);
        *end++ = '\r';
        *end++ = '\n';
        m_out.truncate(end - m_out.constData());
    }

private:
    QByteArray& m_out;
    // As QString::toLocal8Bit() encodes, without making a string for every text.
    QStringEncoder m_encoder{QStringEncoder::System, QStringEncoder::Flag::Stateless};
};

}  // namespace

void LibraryCache::setData(QByteArray data, std::vector<std::uint32_t> starts) {
    m_data = std::move(data);
    m_starts = std::move(starts);
    m_indexValid = false;
    m_slots.clear();
    m_slotHashes.clear();
    for (auto& texts : m_sharedTexts) texts.clear();
}

void LibraryCache::read(const QString& path, EventPump* pump) {
    QFile file(path);
    // An unreadable file is an empty cache; whatever was read up to an error still counts.
    readData(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), pump);
}

void LibraryCache::readData(QByteArray data, EventPump* pump) {
    // Entries are found by 32-bit offsets; a file that large is no cache of ours.
    if (data.size() > std::numeric_limits<std::uint32_t>::max()) data.clear();
    std::vector<std::uint32_t> starts = entryStarts(data, pump);
    setData(std::move(data), std::move(starts));
    prepareLookups(pump);
}

QByteArrayView LibraryCache::line(int index, CacheField f) const {
    const auto i = static_cast<std::size_t>(index);
    const char* begin = m_data.constData() + m_starts[i];
    const char* end =
        m_data.constData() + (i + 1 < m_starts.size() ? m_starts[i + 1] : m_data.size());
    return splitEntry(begin, end)[static_cast<std::size_t>(f)];
}

QString LibraryCache::text(int index, CacheField f) const {
    return QString::fromLocal8Bit(line(index, f));
}

CacheEntry LibraryCache::entry(int index) const {
    const auto i = static_cast<std::size_t>(index);
    const char* begin = m_data.constData() + m_starts[i];
    const char* end =
        m_data.constData() + (i + 1 < m_starts.size() ? m_starts[i + 1] : m_data.size());
    const auto lines = splitEntry(begin, end);
    CacheEntry entry;
    for (std::size_t f = 0; f < lines.size(); ++f) entry[f] = QString::fromLocal8Bit(lines[f]);
    return entry;
}

bool LibraryCache::hasPath(int index) const {
    return !line(index, CacheField::Path).isEmpty();
}

const QString& LibraryCache::shared(int index, CacheField f) const {
    const QByteArrayView bytes = line(index, f);
    auto& texts = m_sharedTexts[static_cast<std::size_t>(f)];
    const auto found = texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (found != texts.constEnd()) return *found;
    return *texts.insert(bytes.toByteArray(), QString::fromLocal8Bit(bytes));
}

TableRow LibraryCache::row(int index) const {
    using F = CacheField;
    return TableRow{
        RowCells{text(index, F::Title), text(index, F::Path), text(index, F::Crc),
                 shared(index, F::Cc), shared(index, F::Cgb), shared(index, F::Sgb),
                 shared(index, F::MBit), shared(index, F::Sram), shared(index, F::Share)},
        RowListEntry{shared(index, F::BgPalette), shared(index, F::ObjPalette),
                     shared(index, F::WinPalette), QString(), shared(index, F::SizeBytes),
                     shared(index, F::SramKbit), shared(index, F::Settled)}};
}

void LibraryCache::prepareLookups(EventPump* pump) const {
    if (m_indexValid) return;
    std::size_t capacity = 16;
    while (capacity < 2 * m_starts.size()) capacity *= 2;
    m_slots.assign(capacity, 0);
    m_slotHashes.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (int i = 0; i < size(); ++i) {
        if (pump && i % kEntriesPerPump == kEntriesPerPump - 1) pump->pumpEvents();
        // The whole path: a collection that names every game the same in its own folder would
        // otherwise make each lookup walk all of them.
        const std::size_t hash = caselessHash(text(i, CacheField::Path));
        std::size_t slot = hash & mask;
        while (m_slots[slot] != 0) slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<std::uint32_t>(i) + 1;
        m_slotHashes[slot] = static_cast<std::uint32_t>(hash);
    }
    m_indexValid = true;
}

std::optional<int> LibraryCache::lookup(const QString& path) const {
    const qsizetype start = nameStart(path);
    return lookup(QStringView(path).left(start), QStringView(path).mid(start));
}

std::optional<int> LibraryCache::lookup(QStringView dir, QStringView name) const {
    if (isEmpty()) return std::nullopt;
    prepareLookups(nullptr);
    const std::size_t hash = caselessHash(dir, name);
    const std::size_t mask = m_slots.size() - 1;
    std::optional<int> first;
    for (std::size_t slot = hash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        if (m_slotHashes[slot] != static_cast<std::uint32_t>(hash)) continue;
        const int candidate = static_cast<int>(m_slots[slot]) - 1;
        if (first && *first < candidate) continue;
        if (isPath(text(candidate, CacheField::Path), dir, name)) first = candidate;
    }
    return first;
}

void LibraryCache::merge(const RomTable& library, EventPump& pump) {
    SteadyTickSource clock;
    ThrottledEventPump breathe(pump, clock, kMergePumpMs);

    // The library's rows in the file's form.
    QByteArray fresh;
    fresh.reserve(qsizetype{library.count()} * 256);
    std::vector<std::uint32_t> freshStarts;
    freshStarts.reserve(static_cast<std::size_t>(library.count()));
    EntryWriter writer(fresh);
    for (int row = 1; row <= library.count(); ++row) {
        freshStarts.push_back(static_cast<std::uint32_t>(fresh.size()));
        for (const QString& cell : library.cells(row)) writer.text(cell);
        const RowListEntry lists = library.listEntry(row);
        for (const QString* text : {&lists.sizeSettled, &lists.sizeBytes, &lists.sramKbit,
                                    &lists.bgPalette, &lists.objPalette, &lists.winPalette})
            writer.text(*text);
        breathe.pumpEvents();
    }

    struct Item {
        QByteArrayView path;
        const char* begin;
        const char* end;
        bool isNew;
    };
    auto itemsOf = [](const QByteArray& data, const std::vector<std::uint32_t>& starts,
                      bool isNew) {
        std::vector<Item> items;
        items.reserve(starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const char* begin = data.constData() + starts[i];
            const char* end =
                data.constData() + (i + 1 < starts.size() ? starts[i + 1] : data.size());
            items.push_back({splitEntry(begin, end)[static_cast<std::size_t>(CacheField::Path)],
                             begin, end, isNew});
        }
        return items;
    };
    std::vector<Item> old = itemsOf(m_data, m_starts, false);
    std::vector<Item> added = itemsOf(fresh, freshStarts, true);
    int comparisons = 0;
    auto pathLess = [&](const Item& a, const Item& b) {
        if (++comparisons % kComparisonsPerClockLook == 0) breathe.pumpEvents();
        return bytesLess(a.path, b.path);
    };
    // The file is written sorted, so the old entries usually are; stable sorts and a stable
    // merge keep the old entries first and the library's own order among equal paths.
    if (!std::is_sorted(old.begin(), old.end(), pathLess))
        std::stable_sort(old.begin(), old.end(), pathLess);
    std::stable_sort(added.begin(), added.end(), pathLess);
    std::vector<Item> all;
    all.reserve(old.size() + added.size());
    std::merge(old.begin(), old.end(), added.begin(), added.end(), std::back_inserter(all),
               pathLess);

    // Of equal paths the first new entry wins; without a new one, the last old one stays.
    QByteArray merged;
    merged.reserve(m_data.size() + fresh.size());
    std::vector<std::uint32_t> starts;
    starts.reserve(all.size());
    for (std::size_t first = 0; first < all.size();) {
        std::size_t last = first + 1;
        while (last < all.size() && all[last].path == all[first].path) ++last;
        const Item* kept = &all[last - 1];
        for (std::size_t i = first; i < last; ++i)
            if (all[i].isNew) {
                kept = &all[i];
                break;
            }
        starts.push_back(static_cast<std::uint32_t>(merged.size()));
        // Every entry goes out as fifteen lines ended by CR LF, whatever the file held.
        for (const QByteArrayView line : splitEntry(kept->begin, kept->end)) {
            merged.append(line.data(), line.size());
            merged.append("\r\n", 2);
        }
        first = last;
        if (starts.size() % kEntriesPerPump == 0) breathe.pumpEvents();
    }
    setData(std::move(merged), std::move(starts));
}

bool LibraryCache::write(const QString& path, const RomTable& library, EventPump& pump,
                         QString* error) {
    merge(library, pump);
    if (isEmpty()) return true;
    return writeFileAtomically(path, m_data, error);
}

}  // namespace talvik::library
