/*
 * Passes the list's notifications on to a next receiver, and for three of them updates a widget of
 * the tab first. That order lets the next receiver find the widget already current.
 */
#include "ui/multirom/TabListHooks.h"

#include "ui/multirom/ListGridController.h"
#include "ui/multirom/ShareWarningWindow.h"
#include "ui/multirom/SpaceDisplayPresenter.h"

namespace talvik::multiromui {

// Each widget may be null and is then skipped. Without a next receiver the member m_none takes its
// place, so m_next is not null and the methods forward without checking.
TabListHooks::TabListHooks(SpaceDisplayPresenter* presenter, ListGridController* grid,
                           ShareWarningWindow* shareWarning, multirom::ListHooks* next)
    : m_presenter(presenter),
      m_grid(grid),
      m_shareWarning(shareWarning),
      m_next(next ? next : &m_none) {}

void TabListHooks::repaintLibrary() {
    m_next->repaintLibrary();
}

void TabListHooks::repaintList() {
    m_next->repaintList();
}

void TabListHooks::selectionChanged(int row) {
    if (m_grid) m_grid->showSelection(row);
    m_next->selectionChanged(row);
}

void TabListHooks::rebuildPatchPanel(int row) {
    m_next->rebuildPatchPanel(row);
}

void TabListHooks::clearPatchPanel() {
    m_next->clearPatchPanel();
}

void TabListHooks::spaceDisplayChanged(const multirom::SpaceDisplay& display) {
    if (m_presenter) m_presenter->show(display);
    m_next->spaceDisplayChanged(display);
}

void TabListHooks::showShareWarning() {
    if (m_shareWarning) m_shareWarning->showWarning();
    m_next->showShareWarning();
}

}  // namespace talvik::multiromui
