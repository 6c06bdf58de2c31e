#pragma once

#include "library/GbHeader.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace talvik {
class EventPump;
namespace link {
class XChangerLink;
}
}  // namespace talvik

namespace talvik::sram {

// How the analysis reads a cartridge, by its bank 0 header.
enum class CartLayout { Menu, Pack, SingleGame };
CartLayout CartLayoutOf(const library::TGbHeader& bank0);

// What tells the analysed cartridge from another one: the key of bank 0's header (its global and
// header checksums, with the title) and what the save areas were read from besides. Every
// MultiROM starts with the same menu, so for a menu cartridge that is its game table, and for a
// pack the headers of its games.
struct CartIdentity {
    std::uint32_t key = 0;
    QString title;
    QByteArray layout;

    bool operator==(const CartIdentity&) const = default;
};

CartIdentity IdentityOfBank0(const library::TGbHeader& bank0);
// The game table as the identity keeps it: the count byte and that many entries, from a buffer
// that holds the start of bank 1.
QByteArray MenuTableBytes(const std::uint8_t* bank1);
// The first bytes of bank 1 that hold a table of `count` games.
int MenuTableLength(int count);
// What a pack game's header adds to the identity.
QByteArray PackGameKey(const library::TGbHeader& header);

// Every game header of a pack from bank 2 on, one after the other, until a header without the
// logo, a size code beyond every card, or the end of the chip.
void WalkPackHeaders(link::XChangerLink& link, EventPump& pump,
                     const std::function<void(const library::TGbHeader&)>& visit);

// The identity of the cartridge in the X-Changer now, read as its analysis reads it; a default
// identity when no cartridge answers.
CartIdentity ReadCartIdentity(link::XChangerLink& link, EventPump& pump);

}  // namespace talvik::sram
