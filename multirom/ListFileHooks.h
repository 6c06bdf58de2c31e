#pragma once

namespace talvik::multirom {

// What loading a list asks of the rest of the program: the X-Changer scan timer pauses while
// the list is rebuilt, and the library learns which of its rows are listed. Every hook does
// nothing unless overridden (the command line has neither a timer nor a library).
class ListFileHooks {
public:
    virtual ~ListFileHooks() = default;
    virtual void stopScanTimer() {}
    virtual void startScanTimer() {}
};

}  // namespace talvik::multirom
