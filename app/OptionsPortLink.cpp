/*
 * Turns a chosen scan method into calls on the link: each handled method forgets the device, and
 * methods 2 to 4 then set a base address.
 */
#include "app/OptionsPortLink.h"

#include "app/OptionsNumbers.h"

namespace talvik {

void runPortAction(int scanMethod, const QString& userPortText, OptionsPortLink& link) {
    switch (scanMethod) {
        // Methods 1 and 5 leave the base address as it is.
        case 1:
        case 5:
            link.forgetXChanger();
            return;
        case 2:
            link.forgetXChanger();
            link.setPortBase(0x378);
            return;
        case 3:
            link.forgetXChanger();
            link.setPortBase(0x278);
            return;
        case 4:
            link.forgetXChanger();
            link.setPortBase(readUserPortText(userPortText));
            return;
        // Any other number changes nothing, not even the device.
        default:
            return;
    }
}

}  // namespace talvik
