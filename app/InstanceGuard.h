#pragma once

#include <QString>

namespace talvik {

// The single-instance check as the start-up sees it; SingleInstance is the real one.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    // True when another instance runs; with `activateOther` that one is asked to come forward.
    virtual bool checkSingleInstance(bool activateOther) = 0;
    // The list file this start was given (an absolute path): asked to come forward, the other
    // instance is handed it to open. A guard without such a channel ignores it.
    virtual void handOverListFile(const QString& path) { (void)path; }
    // Gives up the claim at the end of the run.
    virtual void release() = 0;
};

}  // namespace talvik
