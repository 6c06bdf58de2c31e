#include "library/LibraryCache.h"

#include "app/AtomicFile.h"
#include "app/EventPump.h"
#include "app/PathComparison.h"
#include "app/TickSource.h"

#include <QFile>
#include <QFileInfo>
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

// The unit as the file system compares it: folded only where letter case does not count.
char16_t pathUnit(QChar c) {
    const char16_t u = c.unicode();
    if constexpr (kPathCase == Qt::CaseSensitive) return u;
    if (u < 128) return u >= 'A' && u <= 'Z' ? static_cast<char16_t>(u + 32) : u;
    return c.toCaseFolded().unicode();
}

// Of `head` followed by `tail`, so that a path split into folder and name hashes as a whole.
std::size_t pathHash(QStringView head, QStringView tail = {}) {
    std::size_t hash = 1469598103934665603ull;
    for (QChar c : head) hash = (hash ^ pathUnit(c)) * 1099511628211ull;
    for (QChar c : tail) hash = (hash ^ pathUnit(c)) * 1099511628211ull;
    return hash;
}

qsizetype nameStart(QStringView path) {
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    slash = std::max(slash, path.lastIndexOf(QLatin1Char('\\')));
#endif
    return slash + 1;
}

// Whether `path` names the file `dir` followed by `name`: nearly every hit has the very
// spelling it was stored with, so the exact test comes first.
bool isPath(const QString& path, QStringView dir, QStringView name) {
    if (path.size() != dir.size() + name.size()) return false;
    const QStringView head = QStringView(path).left(dir.size());
    const QStringView tail = QStringView(path).mid(dir.size());
    if (head == dir && tail == name) return true;
    return samePath(head, dir) && samePath(tail, name);
}

// Paths are sorted byte by byte in the file's 8-bit form.
bool bytesLess(QByteArrayView a, QByteArrayView b) {
    const int order =
        std::memcmp(a.data(), b.data(), static_cast<std::size_t>(std::min(a.size(), b.size())));
    return order < 0 || (order == 0 && a.size() < b.size());
}

using EntryLines = std::array<QByteArrayView, kCacheFieldCount>;

// Where the line after the one at `at` starts; the last line's end starts no line.
const char* lineAfter(const char* at, const char* end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
    return lineEnd ? lineEnd + 1 : end;
}

// The line from `at` to `next`, where the one after it starts, without its line end.
QByteArrayView lineBetween(const char* at, const char* next) {
    const char* lineEnd = next;
    if (lineEnd > at && lineEnd[-1] == '\n') --lineEnd;
    if (lineEnd > at && lineEnd[-1] == '\r') --lineEnd;
    return QByteArrayView(at, lineEnd - at);
}

// The fifteen lines from `at` on, each without its line end, and where the next entry starts;
// nullptr when fewer lines are left.
const char* readEntry(const char* at, const char* end, EntryLines& lines) {
    for (QByteArrayView& line : lines) {
        if (at >= end) return nullptr;
        const char* next = lineAfter(at, end);
        line = lineBetween(at, next);
        at = next;
    }
    return at;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHex(QByteArrayView text, qsizetype digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
           });
}

bool isNumber(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool isYesNo(QByteArrayView text) {
    return text == "Yes" || text == "No";
}

// Whether the lines hold what a library row holds. A CR left inside a line was a line break in
// the text; the file's 8-bit form keeps ASCII as it is, so the checks hold for the texts too.
bool isSoundEntry(const EntryLines& lines) {
    for (const QByteArrayView line : lines)
        if (line.contains('\r')) return false;
    auto at = [&lines](CacheField f) { return lines[static_cast<std::size_t>(f)]; };
    const QByteArrayView settled = at(CacheField::Settled);
    return !at(CacheField::Path).isEmpty() && isHex(at(CacheField::Crc), 4) &&
           isHex(at(CacheField::Cc), 2) && isYesNo(at(CacheField::Cgb)) &&
           isYesNo(at(CacheField::Sgb)) && (settled.isEmpty() || settled == "1") &&
           isNumber(at(CacheField::SizeBytes)) && isNumber(at(CacheField::SramKbit));
}

// Whether the bytes from `begin` to `end` are exactly one sound entry: a text with a line feed
// in it makes more than fifteen lines.
bool isSoundBlock(const char* begin, const char* end) {
    EntryLines lines;
    return readEntry(begin, end, lines) == end && isSoundEntry(lines);
}

// Where every sound entry of the file's contents starts. Lines that make no entry (a value that
// held a line break, a file cut off) are stepped over one at a time until the entries line up
// again. The entries either side of them may hold lines of the damaged one, so they go as well:
// a dropped entry only costs the scan one more file to analyse.
std::vector<std::uint32_t> soundEntryStarts(const QByteArray& data, EventPump* pump) {
    std::vector<std::uint32_t> starts;
    const char* const begin = data.constData();
    const char* const end = begin + data.size();
    const char* at = begin;
    const char* afterTaken = nullptr;
    bool damaged = false;
    EntryLines lines;
    for (std::size_t tries = 1; at < end; ++tries) {
        if (pump && tries % kEntriesPerPump == 0) pump->pumpEvents();
        const char* next = readEntry(at, end, lines);
        if (next && isSoundEntry(lines)) {
            if (!damaged) {
                starts.push_back(static_cast<std::uint32_t>(at - begin));
                afterTaken = next;
            }
            damaged = false;
            at = next;
            continue;
        }
        if (!damaged && at == afterTaken) starts.pop_back();
        damaged = true;
        at = lineAfter(at, end);
    }
    return starts;
}

// One row in the file's form, appended to `out`.
class EntryWriter {
public:
    explicit EntryWriter(QByteArray& out) : m_out(out) {}
    void text(const QString& text) {
        const qsizetype at = m_out.size();
        // Nearly every text is ASCII, which every 8-bit form keeps as it is: copied unit by
        // unit, it costs a fraction of the encoder's way.
        const qsizetype units = text.size();
        m_out.resize(at + units + 2);
        char* out = m_out.data() + at;
        char16_t seen = 0;
        for (const QChar c : text) {
            seen |= c.unicode();
            *out++ = static_cast<char>(c.unicode());
        }
        if (seen < 0x80) {
            out[0] = '\r';
            out[1] = '\n';
            return;
        }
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

QStringList pathsKeptOutOfTheCache(const RomTable& library) {
    // As holdsLineBreak, in one pass over each text: the window asks for every row once the
    // scan is done, with no events between, and most texts are a few letters long.
    auto broken = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            return c == QLatin1Char('\n') || c == QLatin1Char('\r');
        });
    };
    const TRowLists& lists = library.lists();
    const std::array<const QStringList*, 6> kept{&lists.SizeSettled, &lists.SizeBytes,
                                                 &lists.SramKbit,    &lists.BgPalette,
                                                 &lists.ObjPalette,  &lists.WinPalette};
    QStringList paths;
    for (int row = 1; row <= library.count(); ++row) {
        const RowCells& cells = library.cells(row);
        if (std::any_of(cells.begin(), cells.end(), broken) ||
            std::any_of(kept.begin(), kept.end(),
                        [&](const QStringList* list) { return broken(list->at(row)); }))
            paths << library.cell(row, Column::File);
    }
    return paths;
}

bool LibraryCache::isSound(const CacheEntry& entry) {
    QByteArray bytes;
    EntryWriter writer(bytes);
    for (const QString& text : entry) writer.text(text);
    return isSoundBlock(bytes.cbegin(), bytes.cend());
}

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
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    readData(data, pump);
    noteFile(path, data);
}

void LibraryCache::noteFile(const QString& path, const QByteArray& data) {
    m_fileSeen = {path, data, QFileInfo(path).lastModified()};
}

bool LibraryCache::fileHolds(const QString& path, const QByteArray& data) const {
    if (path != m_fileSeen.path || data != m_fileSeen.data) return false;
    const QFileInfo now(path);
    return now.exists() && now.size() == data.size() && now.lastModified() == m_fileSeen.modified;
}

void LibraryCache::readData(QByteArray data, EventPump* pump) {
    m_fileSeen = {};
    // Entries are found by 32-bit offsets; a file that large is no cache of ours.
    if (data.size() > std::numeric_limits<std::uint32_t>::max()) data.clear();
    std::vector<std::uint32_t> starts = soundEntryStarts(data, pump);
    setData(std::move(data), std::move(starts));
    prepareLookups(pump);
}

std::array<QByteArrayView, kCacheFieldCount> LibraryCache::linesOf(int index) const {
    EntryLines lines;
    // Every entry kept was read or written whole, so its fifteen lines are there.
    readEntry(m_data.constData() + m_starts[static_cast<std::size_t>(index)],
              m_data.constData() + m_data.size(), lines);
    return lines;
}

QString LibraryCache::text(int index, CacheField f) const {
    // Only the lines up to the one asked for: the lookups ask for every entry's path, the
    // second of fifteen.
    const char* at = m_data.constData() + m_starts[static_cast<std::size_t>(index)];
    const char* const end = m_data.constData() + m_data.size();
    for (int line = 0; line < static_cast<int>(f); ++line) at = lineAfter(at, end);
    return QString::fromLocal8Bit(lineBetween(at, lineAfter(at, end)));
}

CacheEntry LibraryCache::entry(int index) const {
    const EntryLines all = linesOf(index);
    CacheEntry entry;
    for (std::size_t f = 0; f < all.size(); ++f) entry[f] = QString::fromLocal8Bit(all[f]);
    return entry;
}

namespace {

// The text of field `f` for these bytes, made once for all rows that share through `shared`.
const QString& sharedText(LibraryCache::SharedTexts& shared, CacheField f, QByteArrayView bytes) {
    auto& texts = shared[static_cast<std::size_t>(f)];
    const auto found = texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (found != texts.constEnd()) return *found;
    return *texts.insert(bytes.toByteArray(), QString::fromLocal8Bit(bytes));
}

}  // namespace

TableRow LibraryCache::row(int index, SharedTexts& shared) const {
    using F = CacheField;
    const EntryLines all = linesOf(index);
    auto own = [&all](F f) { return QString::fromLocal8Bit(all[static_cast<std::size_t>(f)]); };
    auto common = [&](F f) -> const QString& {
        return sharedText(shared, f, all[static_cast<std::size_t>(f)]);
    };
    return TableRow{
        RowCells{own(F::Title), own(F::Path), own(F::Crc), common(F::Cc), common(F::Cgb),
                 common(F::Sgb), common(F::MBit), common(F::Sram), common(F::Share)},
        RowListEntry{common(F::BgPalette), common(F::ObjPalette), common(F::WinPalette), QString(),
                     common(F::SizeBytes), common(F::SramKbit), common(F::Settled)}};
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
        const std::size_t hash = pathHash(text(i, CacheField::Path));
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
    const std::size_t hash = pathHash(dir, name);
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

    // The library's rows in the file's form, but for those the file cannot keep.
    QByteArray fresh;
    fresh.reserve(qsizetype{library.count()} * 256);
    std::vector<std::uint32_t> freshStarts;
    freshStarts.reserve(static_cast<std::size_t>(library.count()));
    EntryWriter writer(fresh);
    const TRowLists& lists = library.lists();
    const std::array<const QStringList*, 6> listed{&lists.SizeSettled, &lists.SizeBytes,
                                                   &lists.SramKbit,    &lists.BgPalette,
                                                   &lists.ObjPalette,  &lists.WinPalette};
    for (int row = 1; row <= library.count(); ++row) {
        const qsizetype start = fresh.size();
        for (const QString& cell : library.cells(row)) writer.text(cell);
        for (const QStringList* list : listed) writer.text(list->at(row));
        if (isSoundBlock(fresh.cbegin() + start, fresh.cend()))
            freshStarts.push_back(static_cast<std::uint32_t>(start));
        else
            fresh.truncate(start);
        breathe.pumpEvents();
    }

    struct Item {
        QByteArrayView path;
        const char* begin;
        const char* end;  // where the entry's last line end ends
        bool isNew;
        // Whether every line ends in CR LF already, so the entry goes out as it is.
        bool isWritten;
    };
    auto itemsOf = [](const QByteArray& data, const std::vector<std::uint32_t>& starts,
                      bool isNew) {
        std::vector<Item> items;
        items.reserve(starts.size());
        const char* end = data.constData() + data.size();
        EntryLines lines;
        for (const std::uint32_t start : starts) {
            const char* begin = data.constData() + start;
            const char* next = readEntry(begin, end, lines);
            qsizetype textBytes = 0;
            for (const QByteArrayView line : lines) textBytes += line.size();
            // A sound entry holds no CR inside its lines, so only CR LF ends make up the rest.
            const bool isWritten = next - begin == textBytes + 2 * kCacheFieldCount;
            items.push_back(
                {lines[static_cast<std::size_t>(CacheField::Path)], begin, next, isNew, isWritten});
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
    for (std::vector<Item>* items : {&old, &added})
        if (!std::is_sorted(items->begin(), items->end(), pathLess))
            std::stable_sort(items->begin(), items->end(), pathLess);
    std::vector<Item> all;
    all.reserve(old.size() + added.size());
    std::merge(old.begin(), old.end(), added.begin(), added.end(), std::back_inserter(all),
               pathLess);

    // Of equal paths the first new entry wins; without a new one, the last old one stays.
    QByteArray merged;
    merged.reserve(m_data.size() + fresh.size());
    std::vector<std::uint32_t> starts;
    starts.reserve(all.size());
    EntryLines lines;
    // Entries that lie one after the other in their buffer go out as one block.
    const char* runBegin = nullptr;
    const char* runEnd = nullptr;
    bool runIsNew = false;  // the two buffers are never one run
    auto flushRun = [&] {
        if (runBegin != runEnd) merged.append(runBegin, runEnd - runBegin);
        runBegin = runEnd = nullptr;
    };
    for (std::size_t first = 0; first < all.size();) {
        std::size_t last = first + 1;
        while (last < all.size() && all[last].path == all[first].path) ++last;
        const Item* kept = &all[last - 1];
        for (std::size_t i = first; i < last; ++i)
            if (all[i].isNew) {
                kept = &all[i];
                break;
            }
        starts.push_back(static_cast<std::uint32_t>(merged.size() + (runEnd - runBegin)));
        if (kept->isWritten) {
            if (kept->begin != runEnd || kept->isNew != runIsNew) {
                flushRun();
                runBegin = kept->begin;
                runIsNew = kept->isNew;
            }
            runEnd = kept->end;
        } else {
            flushRun();
            // Every entry goes out as fifteen lines ended by CR LF, whatever the file held.
            readEntry(kept->begin, kept->end, lines);
            for (const QByteArrayView line : lines) {
                merged.append(line.data(), line.size());
                merged.append("\r\n", 2);
            }
        }
        first = last;
        if (starts.size() % kEntriesPerPump == 0) breathe.pumpEvents();
    }
    flushRun();
    setData(std::move(merged), std::move(starts));
}

bool LibraryCache::write(const QString& path, const RomTable& library, EventPump& pump,
                         QString* error) {
    merge(library, pump);
    if (isEmpty()) return true;
    // Most runs change nothing, and a file written again costs the disk its flush.
    if (fileHolds(path, m_data)) return true;
    if (!writeFileAtomically(path, m_data, error)) return false;
    noteFile(path, m_data);
    return true;
}

}  // namespace talvik::library
