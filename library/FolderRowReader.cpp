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
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    // Releases every reader waiting for room; each finishes the file it has and ends.
    m_room.notify_all();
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
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop && m_claimed < m_names.size()) {
        const int index = m_claimed++;
        // The slot is free once the row kAhead places before has been taken.
        m_room.wait(lock, [&] { return m_stop || index < m_taken + kAhead; });
        if (m_stop) return;
        // The file is read while the others go on.
        lock.unlock();
        std::optional<TableRow> row = read(index);
        lock.lock();
        Slot& slot = m_slots[static_cast<std::size_t>(index % kAhead)];
        slot.row = std::move(row);
        slot.filled = index;
        // Waking the caller costs a system call: only when it waits for this very row.
        if (index == m_awaited) m_filled.notify_one();
    }
}

std::optional<TableRow> FolderRowReader::next() {
    // Only this thread changes m_taken, so it reads it without the lock.
    const int index = m_taken;
    if (m_workers.empty()) {
        m_taken = index + 1;
        return read(index);
    }
    Slot& slot = m_slots[static_cast<std::size_t>(index % kAhead)];
    std::unique_lock<std::mutex> lock(m_mutex);
    if (slot.filled != index) {
        m_awaited = index;
        m_filled.wait(lock, [&] { return slot.filled == index; });
        m_awaited = -1;
    }
    std::optional<TableRow> row = std::move(slot.row);
    m_taken = index + 1;
    lock.unlock();
    if ((index + 1) % kRoomStep == 0) m_room.notify_all();
    return row;
}

}  // namespace talvik::library
