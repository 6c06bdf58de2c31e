#pragma once

namespace talvik::multirom {

// What loading a list asks of the rest of the program: the X-Changer scan timer pauses while
// the list is rebuilt (the list marks the library's rows itself). Both hooks do nothing unless
// overridden, as on the command line, which has no scan timer.
class ListFileHooks {
public:
    virtual ~ListFileHooks() = default;
    virtual void stopScanTimer() {}
    virtual void startScanTimer() {}
};

}  // namespace talvik::multirom
