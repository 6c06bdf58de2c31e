#pragma once

#include <QByteArray>

namespace talvik {

// The program's icon as a scalable image, for desktops that look icons up by name.
QByteArray programIconSvg();

}  // namespace talvik
