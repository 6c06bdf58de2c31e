#pragma once

namespace talvik {

// The single-instance check as the start-up sees it; SingleInstance is the real one.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    // True when another instance runs; with `activateOther` that one is asked to come forward.
    virtual bool checkSingleInstance(bool activateOther) = 0;
    // Gives up the claim at the end of the run.
    virtual void release() = 0;
};

}  // namespace talvik
