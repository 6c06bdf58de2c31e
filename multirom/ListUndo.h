#pragma once

#include "multirom/ListSnapshot.h"

#include <deque>
#include <functional>

namespace talvik::multirom {

class MultiRomList;

// The steps that take games out of the MultiROM list ("Remove ROM", "Clear List", the double
// click, and the clearing a list load begins with), kept so that the last ones can be taken
// back, newest first.
class ListUndo final {
public:
    static constexpr std::size_t kSteps = 20;

    // Remembers the list before each of its removals from now on.
    explicit ListUndo(MultiRomList& list);
    ~ListUndo();
    ListUndo(const ListUndo&) = delete;
    ListUndo& operator=(const ListUndo&) = delete;

    bool canUndo() const { return !m_steps.empty(); }
    // Puts the list back as it was before the last step; false when there is none.
    bool undo();
    // Told whenever canUndo() may have changed.
    void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

private:
    void remember();

    MultiRomList& m_list;
    std::deque<ListSnapshot> m_steps;
    std::function<void()> m_changed;
};

}  // namespace talvik::multirom
