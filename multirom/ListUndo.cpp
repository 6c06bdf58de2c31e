/*
 * Takes a snapshot whenever the list announces a removal and puts the newest one back on undo.
 */
#include "multirom/ListUndo.h"

#include "multirom/MultiRomList.h"

namespace talvik::multirom {

ListUndo::ListUndo(MultiRomList& list) : m_list(list) {
    m_list.setRemovalListener([this] { remember(); });
}

ListUndo::~ListUndo() {
    m_list.setRemovalListener(nullptr);
}

void ListUndo::remember() {
    m_steps.push_back(m_list.Snapshot());
    if (m_steps.size() > kSteps) m_steps.pop_front();
    if (m_changed) m_changed();
}

bool ListUndo::undo() {
    if (m_steps.empty()) return false;
    const ListSnapshot step = std::move(m_steps.back());
    m_steps.pop_back();
    // Restore does not call the removal listener, so an undo records no step of its own.
    m_list.Restore(step);
    if (m_changed) m_changed();
    return true;
}

}  // namespace talvik::multirom
