/*
 * Fills the scratch folder with three ROM images; the third grows from 32768 to 131072 bytes by
 * 98304 appended bytes of 0xFF.
 */
#include "fuzz/ListedRoms.h"

#include "fuzz/FuzzSupport.h"

namespace talvik::fuzz {

void writeListedRoms() {
    scratchFile(QStringLiteral("a.gb"), makeRomImage("ALPHA", 0x00, 0x00, 32768));
    scratchFile(QStringLiteral("b.gbc"), makeRomImage("BRAVO", 0x1B, 0x03, 65536));
    QByteArray padded = makeRomImage("CHARLIE", 0x03, 0x02, 32768);
    padded.append(QByteArray(3 * 32768, '\xFF'));
    scratchFile(QStringLiteral("c.gb"), padded);
}

}  // namespace talvik::fuzz
