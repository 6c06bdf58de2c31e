/*
 * Resets the link for the chosen scan method and, for methods 2 to 4, sets the base address.
 * Methods 1 and 5 leave the address alone; a number outside 1..5 does not even forget the device.
 */
#include "options/PortAction.h"

#include "link/XChangerLink.h"
#include "options/OptionsNumbers.h"

namespace talvik::options {

void runPortAction(int scanMethod, const QString& userPortText, link::XChangerLink& link) {
    switch (scanMethod) {
        case 1:
        case 5:
            link.forgetDevice();
            return;
        case 2:
            link.forgetDevice();
            link.io().setBase(0x378);
            return;
        case 3:
            link.forgetDevice();
            link.io().setBase(0x278);
            return;
        case 4:
            link.forgetDevice();
            // "$378" and "888" give the same address.
            link.io().setBase(readUserPortText(userPortText));
            return;
        default:
            return;
    }
}

}  // namespace talvik::options
