#pragma once

#include <QString>

namespace talvik::multirom {

class MultiRomList;

// Whether the MultiROM list holds what no list file holds: the list as its file would be
// written now, compared with the list as it was last loaded or saved. An empty list has nothing
// to lose.
class ListSaveState final {
public:
    void markSaved(const MultiRomList& list);
    bool unsaved(const MultiRomList& list) const;

private:
    QString m_savedText;
};

}  // namespace talvik::multirom
