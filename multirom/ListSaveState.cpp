/*
 * Compares whole TMR texts, patches included, so a change that is taken back by hand leaves the
 * list saved again.
 */
#include "multirom/ListSaveState.h"

#include "multirom/MultiRomList.h"
#include "multirom/TmrList.h"

namespace talvik::multirom {

void ListSaveState::markSaved(const MultiRomList& list) {
    m_savedText = TmrListText(list.entries(), list.patches());
}

bool ListSaveState::unsaved(const MultiRomList& list) const {
    return list.count() > 0 && TmrListText(list.entries(), list.patches()) != m_savedText;
}

}  // namespace talvik::multirom
