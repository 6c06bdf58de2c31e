#pragma once

#include "multirom/MultiRomList.h"

namespace talvik::multiromui {

class ListGridController;
class ShareWarningWindow;
class SpaceDisplayPresenter;

// The list's hooks as the MultiROM tab answers them: the accounting goes to the presenter, the
// selected entry to the grid, the warning to its window; the library grid and the patch panel
// are the business of `next`, which gets every hook as well.
class TabListHooks final : public multirom::ListHooks {
public:
    TabListHooks(SpaceDisplayPresenter* presenter, ListGridController* grid,
                 ShareWarningWindow* shareWarning, multirom::ListHooks* next = nullptr);

    void repaintLibrary() override;
    void repaintList() override;
    void selectionChanged(int row) override;
    void rebuildPatchPanel(int row) override;
    void clearPatchPanel() override;
    void spaceDisplayChanged(const multirom::SpaceDisplay& display) override;
    void showShareWarning() override;
    void filesTooLarge(const QStringList& paths) override { m_next->filesTooLarge(paths); }

private:
    SpaceDisplayPresenter* m_presenter;
    ListGridController* m_grid;
    ShareWarningWindow* m_shareWarning;
    multirom::ListHooks m_none;
    multirom::ListHooks* m_next;
};

}  // namespace talvik::multiromui
