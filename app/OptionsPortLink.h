#pragma once

#include <QString>
#include <cstdint>

namespace talvik {

// What the options dialog's port actions need of the X-Changer link: the port base address and
// forgetting the device (found cleared, link disabled). The link's owner implements it.
class OptionsPortLink {
public:
    virtual ~OptionsPortLink() = default;
    // The base in use, so that a cancelled dialog can put it back.
    virtual std::uint16_t portBase() const = 0;
    virtual void setPortBase(std::uint16_t base) = 0;
    // Clears `found` and runs disableLink, which logs "X-Changer disabled." when it was enabled.
    virtual void forgetXChanger() = 0;
};

// The action of choosing scan method 1..5 in the dialog; `userPortText` is read for method 4.
// The link is disabled before the base address moves, so the device that was enabled is the one
// told to let go, not whatever sits at the new address.
void runPortAction(int scanMethod, const QString& userPortText, OptionsPortLink& link);

}  // namespace talvik
