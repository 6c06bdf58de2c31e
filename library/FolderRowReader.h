#pragma once

#include "library/RomTable.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace talvik::library {

// The library row of the file at `path`; none when it is no ROM (CheckRomFile).
std::optional<TableRow> libraryRowOfFile(const QString& path, QChar decimalSeparator);

// The library rows of a folder's files, analysed on a few threads ahead of the caller and
// handed out in order. A scan spends most of its time waiting for the file system, which serves
// several files at once; what the caller does with each row, and when, stays the caller's
// business. At most kAhead rows wait to be taken.
class FolderRowReader final {
public:
    static constexpr int kAhead = 256;

    // `folder` ends with its separator; `names` are the files, in the order wanted.
    FolderRowReader(QString folder, QStringList names, QChar decimalSeparator);
    ~FolderRowReader();
    FolderRowReader(const FolderRowReader&) = delete;
    FolderRowReader& operator=(const FolderRowReader&) = delete;

    // The row of the next name, names[0] first; none when the file is no ROM (CheckRomFile).
    // Called once per name at most.
    std::optional<TableRow> next();

private:
    struct Slot {
        std::atomic<int> filled{-1};  // the index whose row the slot holds
        std::optional<TableRow> row;
    };

    std::optional<TableRow> read(int index) const;
    void work();

    const QString m_folder;
    const QStringList m_names;
    const QChar m_decimalSeparator;
    std::unique_ptr<Slot[]> m_slots;
    // Indexes are ints: a 32-bit atomic waits on the futex itself, without a shared pool.
    std::atomic<int> m_claimed{0};
    std::atomic<int> m_taken{0};
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_workers;
};

}  // namespace talvik::library
