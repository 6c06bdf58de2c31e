/*
 * Wraps the program's built-in SVG text in a byte array.
 */
#include "options/ProgramIcon.h"

#include "options/ProgramIconSvg.h"

namespace talvik::options {

QByteArray programIconSvg() {
    return QByteArray(kProgramIconSvgText);
}

}  // namespace talvik::options
