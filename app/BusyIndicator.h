#pragma once

namespace talvik {

// The shell's busy state as the long operations of the core see it: the splash window, the
// hourglass and the locked controls. The main window implements it; tests record the calls.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void enterBusy() = 0;
    virtual void leaveBusy() = 0;
    // Reveals the filled banner up to `fraction` (0..1) while the splash is up.
    virtual void showProgress(double fraction) = 0;
};

}  // namespace talvik
