#include "options/ProgramIcon.h"

#include "options/ProgramIconSvg.h"

namespace talvik {

QByteArray programIconSvg() {
    return QByteArray(kProgramIconSvgText);
}

}  // namespace talvik
