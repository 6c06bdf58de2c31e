#pragma once

#include "library/RomTable.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

namespace talvik::multirom {

struct DirectAddTarget {
    library::RomTable& multiRom;
    library::RomTable& library;
    // Runs after every file that could be opened, added or not: the list's owner repaints and
    // refreshes its accounting there.
    std::function<void()> afterFileRead;
    QChar decimalSeparator = QLatin1Char('.');
    // Files refused because they are larger than any cartridge, for the caller to report.
    QStringList* tooLarge = nullptr;
};

// The direct path: analyses `path` and appends it to the MultiROM list (stripped when `strip`),
// marking a library row of the same file. Not a ROM, a duplicate RomKey or a full list: nothing
// is added and nothing is said. A file larger than any cartridge is not read at all, and goes
// to `tooLarge`. Returns whether a row was added.
bool AddFileToMultiRom(const QString& path, bool strip, DirectAddTarget& target);

}  // namespace talvik::multirom
