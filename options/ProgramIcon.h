#pragma once

#include <QByteArray>

namespace talvik::options {

// The program's icon as a scalable image (a grey cartridge with a "TMR" label), for desktops
// that look icons up by name: the same picture an installation puts into the icon theme.
QByteArray programIconSvg();

}  // namespace talvik::options
