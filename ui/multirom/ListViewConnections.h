#pragma once

namespace talvik::multirom {
class MultiRomList;
}

namespace talvik::ui::multirom {

class ListGridController;
class ShareWarningWindow;
class SpaceDisplayPresenter;

// The MultiROM tab's own widgets follow the list: the grid its selected entry, both accounting
// places its space display, the warning window its switches to "Share". Connected before the
// tab's other listeners, so the widgets are current when those run.
void connectListViews(talvik::multirom::MultiRomList& list, ListGridController& grid,
                      SpaceDisplayPresenter& presenter, ShareWarningWindow& shareWarning);

}  // namespace talvik::ui::multirom
