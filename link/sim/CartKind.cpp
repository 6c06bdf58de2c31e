/*
 * Keeps the name and ROM size of each simulated cartridge kind in one table, which the size and
 * name lookups in both directions read.
 */
#include "link/sim/CartKind.h"

#include "link/sim/Mx29F1610.h"
#include "link/sim/StrataFlash.h"
#include "link/sim/W29C040.h"

#include <array>

namespace talvik::link::sim {

namespace {

struct KindRow {
    CartKind kind;
    const char* name;
    std::uint32_t romSize;
};

// Rows must stand in the order of the enumeration, because row() uses the kind's value as index:
// Flash16M is 2 and takes the third row.
constexpr std::array<KindRow, 6> kKinds = {{
    {CartKind::None, "none", 0},
    {CartKind::Flash4M, "4", W29C040::kSize},
    {CartKind::Flash16M, "16", Mx29F1610::kSize},
    {CartKind::Flash64M, "64", StrataFlash::kSize},
    {CartKind::Camera, "camera", 1024 * 1024},
    {CartKind::PlainRom, "rom", 0},
}};

const KindRow& row(CartKind kind) {
    return kKinds[static_cast<std::size_t>(kind)];
}

}  // namespace

bool isFlash(CartKind kind) {
    return kind == CartKind::Flash4M || kind == CartKind::Flash16M || kind == CartKind::Flash64M;
}

std::uint32_t fixedRomSize(CartKind kind) {
    return row(kind).romSize;
}

QString kindName(CartKind kind) {
    return QString::fromLatin1(row(kind).name);
}

// The match is exact and case-sensitive, so "Camera" gives nothing.
std::optional<CartKind> kindFromName(const QString& name) {
    for (const KindRow& candidate : kKinds)
        if (name == QLatin1String(candidate.name)) return candidate.kind;
    return std::nullopt;
}

}  // namespace talvik::link::sim
