#pragma once

#include "sram/KeptSaves.h"
#include "sram/SaveLayout.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace talvik::sram {

// A list of an unfinished flash, as it was read.
struct WaitingList {
    UnfinishedSaves list;
    UnfinishedFlash flash;
    QStringList problems;  // saves it names that are missing or damaged
};

// The lists of unfinished flashes in the backup folder, sorted by whether their saves belong to
// the cartridge in the X-Changer. A cartridge that shows a whole layout a list does not name is
// another one. One that shows a half-written layout, or none, may be any list's, and takes a
// list only when that list is the only one it may be.
class WaitingLists final {
public:
    WaitingLists() = default;
    WaitingLists(const QString& dir, const SaveLayout& cart);

    // The list whose saves go into this cartridge.
    const std::optional<WaitingList>& taken() const { return m_taken; }
    // Lists of other cartridges.
    const std::vector<WaitingList>& passed() const { return m_passed; }
    // The lists this cartridge may belong to, when more than one may.
    const std::vector<WaitingList>& undecided() const { return m_undecided; }

    // This cartridge is about to show `image` as well, so that image no longer tells the
    // cartridge of another list, unless it is all that list names. Returns the lists that could
    // not be written, each with the reason.
    QStringList unnameImage(const SaveLayout& image);
    // Removes the lists this cartridge may belong to; false when there were none.
    bool retireThisCartridgesLists() const;

private:
    std::optional<WaitingList> m_taken;
    std::vector<WaitingList> m_passed;
    std::vector<WaitingList> m_undecided;
};

// What a list names of `layouts`: the fingerprints of the whole ones, each once.
QStringList fingerprintsOfWholeLayouts(std::initializer_list<const SaveLayout*> layouts);

}  // namespace talvik::sram
