#pragma once

namespace talvik::link {

// What the scan tick and the flash job reach beyond the link: the SRAM tab's analysis, the
// space accounting, the scan timer and idle-time stripping. The window implements them; the
// defaults suit a caller that has none of these (the command line).
class LinkHooks {
public:
    virtual ~LinkHooks() = default;

    virtual bool sramTabActive() { return false; }
    virtual bool cartContentsValid() { return true; }
    virtual void analyseCartContents() {}
    virtual void invalidateCartContents() {}
    // Clears the SRAM status pane to "X-Changer not enabled.", marks the contents not valid and
    // empties the SRAM grid.
    virtual void showSramLinkDown() {}
    virtual void refreshSpaceDisplay() {}
    // The scan timer and idle-time stripping, stopped for the length of a flash job.
    virtual void stopBackgroundWork() {}
    virtual void startBackgroundWork() {}
};

}  // namespace talvik::link
