#include "library/FolderRowReader.h"

#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "library/RowInfo.h"

#include <algorithm>
#include <limits>

namespace talvik::library {

namespace {

// More requests in flight gain nothing on a disk or in the page cache, and the threads would
// only compete with the window for the processor.
constexpr unsigned kMaxReaders = 4;
// Below this a folder is read on the caller's thread: starting threads would cost more.
constexpr qsizetype kThreadedFrom = 64;
// Readers waiting for room are woken when this much of it has become free, not at every row
// taken: waking them costs a system call each.
constexpr int kRoomStep = FolderRowReader::kAhead / 4;

}  // namespace

FolderRowReader::FolderRowReader(QString folder, QStringList names, QChar decimalSeparator)
    : m_folder(std::move(folder)), m_names(std::move(names)), m_decimalSeparator(decimalSeparator) {
    if (m_names.size() < kThreadedFrom || m_names.size() > std::numeric_limits<int>::max() / 2)
        return;
    m_slots = std::make_unique<Slot[]>(kAhead);
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, kMaxReaders);
    m_workers.reserve(count);
    for (unsigned i = 0; i < count; ++i) m_workers.emplace_back([this] { work(); });
}

FolderRowReader::~FolderRowReader() {
    m_stop.store(true);
    // Releases every reader waiting for room; each finishes the file it has and ends.
    m_taken.store(std::numeric_limits<int>::max() / 2);
    m_taken.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

std::optional<TableRow> libraryRowOfFile(const QString& path, QChar decimalSeparator) {
    const RomFileCheck check = CheckRomFile(path);
    if (!check.isRom) return std::nullopt;
    return libraryRow(makeRowInfo(check.header, path, check.length), decimalSeparator);
}

std::optional<TableRow> FolderRowReader::read(int index) const {
    return libraryRowOfFile(m_folder + m_names.at(index), m_decimalSeparator);
}

void FolderRowReader::work() {
    for (;;) {
        const int index = m_claimed.fetch_add(1);
        if (index >= m_names.size()) return;
        // The slot is free once the row kAhead places before has been taken.
        for (int taken = m_taken.load(std::memory_order_acquire); index >= taken + kAhead;
             taken = m_taken.load(std::memory_order_acquire))
            m_taken.wait(taken);
        if (m_stop.load()) return;
        Slot& slot = m_slots[static_cast<std::size_t>(index % kAhead)];
        slot.row = read(index);
        slot.filled.store(index, std::memory_order_release);
        slot.filled.notify_one();
    }
}

std::optional<TableRow> FolderRowReader::next() {
    const int index = m_taken.load(std::memory_order_relaxed);
    if (m_workers.empty()) {
        m_taken.store(index + 1, std::memory_order_relaxed);
        return read(index);
    }
    Slot& slot = m_slots[static_cast<std::size_t>(index % kAhead)];
    for (int filled = slot.filled.load(std::memory_order_acquire); filled != index;
         filled = slot.filled.load(std::memory_order_acquire))
        slot.filled.wait(filled);
    std::optional<TableRow> row = std::move(slot.row);
    m_taken.store(index + 1, std::memory_order_release);
    if ((index + 1) % kRoomStep == 0) m_taken.notify_all();
    return row;
}

}  // namespace talvik::library
