#pragma once

#include "library/RomTable.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace talvik::library {

// The MultiROM list takes a new row only while it holds fewer than this.
inline constexpr int kMultiRomMaxRows = 4096;

// What has to follow an addition to the MultiROM list; the window and the composer implement it.
class MultiRomAddHooks {
public:
    virtual ~MultiRomAddHooks() = default;
    virtual void repaintLibrary() = 0;
    virtual void rebuildPatchList() = 0;
    virtual void refreshAccounting() = 0;
};

struct DirectAddTarget {
    RomTable& multiRom;
    RomTable& library;
    MultiRomAddHooks* hooks = nullptr;
    QChar decimalSeparator = QLatin1Char('.');
    // Files refused because they are larger than any cartridge, for the caller to report.
    QStringList* tooLarge = nullptr;
};

// The direct path: analyses `path` and appends it to the MultiROM list (stripped when `strip`),
// marking a library row of the same file. Not a ROM, a duplicate RomKey or a full list: nothing
// is added and nothing is said. A file larger than any cartridge is not read at all, and goes
// to `tooLarge`. Returns whether a row was added.
bool AddFileToMultiRom(const QString& path, bool strip, DirectAddTarget& target);

}  // namespace talvik::library
