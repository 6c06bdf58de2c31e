#pragma once

namespace talvik::link {

// What a scan tick asks of the SRAM tab, the one party that answers: whether the tab is shown
// and still shows the cartridge in the slot; the tick then has it analysed afresh, or the tab
// shows that the link is down. A link without a tab (the command line) asks nothing.
class ScanTickSram {
public:
    virtual ~ScanTickSram() = default;

    virtual bool tabShown() = 0;
    virtual bool contentsValid() = 0;
    virtual void analyse() = 0;
    // Clears the SRAM status pane to "X-Changer not enabled.", marks the contents not valid and
    // empties the SRAM grid.
    virtual void showLinkDown() = 0;
};

}  // namespace talvik::link
