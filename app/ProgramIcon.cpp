#include "app/ProgramIcon.h"

namespace talvik {

// A grey cartridge with a notched corner and a label, readable from 16 pixels up.
QByteArray programIconSvg() {
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
        "viewBox=\"0 0 64 64\">\n"
        "  <path d=\"M10 4 H48 L54 10 V60 H10 Z\" fill=\"#8c8c9c\" stroke=\"#3c3c4c\" "
        "stroke-width=\"2\"/>\n"
        "  <rect x=\"16\" y=\"14\" width=\"32\" height=\"26\" rx=\"2\" fill=\"#2c6e49\"/>\n"
        "  <text x=\"32\" y=\"32\" font-family=\"sans-serif\" font-size=\"12\" "
        "font-weight=\"bold\" fill=\"#f0f0f0\" text-anchor=\"middle\">TMR</text>\n"
        "  <rect x=\"18\" y=\"48\" width=\"28\" height=\"8\" fill=\"#3c3c4c\"/>\n"
        "</svg>\n");
}

}  // namespace talvik
