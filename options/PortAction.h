#pragma once

#include <QString>

namespace talvik::link {
class XChangerLink;
}

namespace talvik::options {

// The action of choosing scan method 1..5 in the options dialog; `userPortText` is read for
// method 4. The device is forgotten (found cleared, link disabled) before the base address moves,
// so the device that was enabled is the one told to let go, not whatever sits at the new address.
void runPortAction(int scanMethod, const QString& userPortText, link::XChangerLink& link);

}  // namespace talvik::options
