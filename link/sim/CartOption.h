#pragma once

#include "link/sim/CartKind.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace talvik::link::sim {

// The cartridge a user asks for on the command line: "4", "16", "64", "camera", "none" or
// "rom:FILE". For a ROM file the file is read here, so every problem is reported before the
// folder is touched.
struct CartOption {
    CartKind kind = CartKind::Flash64M;
    QByteArray romImage;
};

std::optional<CartOption> parseCartOption(const QString& text, QString* error);

// One line that says what sits in the slot, e.g. "64 MBit flash cartridge (28F640J5)".
QString describeCartridge(CartKind kind);

}  // namespace talvik::link::sim
