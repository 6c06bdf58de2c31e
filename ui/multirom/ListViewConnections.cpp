/*
 * Ties three signals of the MultiROM list to the widgets that display its state. Qt calls direct
 * connections in the order they were made, so calling this early is what puts these widgets ahead
 * of later listeners.
 */
#include "ui/multirom/ListViewConnections.h"

#include "multirom/MultiRomList.h"
#include "ui/multirom/ListGridController.h"
#include "ui/multirom/ShareWarningWindow.h"
#include "ui/multirom/SpaceDisplayPresenter.h"

namespace talvik::ui::multirom {

// Call it once per set of widgets, as a repeated call would add second connections.
void connectListViews(talvik::multirom::MultiRomList& list, ListGridController& grid,
                      SpaceDisplayPresenter& presenter, ShareWarningWindow& shareWarning) {
    using talvik::multirom::MultiRomList;
    QObject::connect(&list, &MultiRomList::selectionChanged, &grid,
                     &ListGridController::showSelection);
    // The presenter is no QObject; it lives no longer than the list.
    QObject::connect(
        &list, &MultiRomList::spaceDisplayChanged, &list,
        [&presenter](const talvik::multirom::SpaceDisplay& display) { presenter.show(display); });
    QObject::connect(&list, &MultiRomList::shareWarningDue, &shareWarning,
                     &ShareWarningWindow::showWarning);
}

}  // namespace talvik::ui::multirom
