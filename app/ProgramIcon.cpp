/*
 * Hands out the built-in SVG text as a byte array.
 */
#include "app/ProgramIcon.h"

#include "app/ProgramIconSvg.h"

namespace talvik {

QByteArray programIconSvg() {
    return QByteArray(kProgramIconSvgText);
}

}  // namespace talvik
