#pragma once

#include "library/GbHeader.h"
#include "sram/CartIdentity.h"
#include "sram/SramArea.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace talvik::link {
class XChangerLink;
}

namespace talvik::sram {

// A ROM image as the save layout reads it, 16 KB bank by bank: the cartridge in the X-Changer
// or an image about to be flashed, so that both are read by the same rules.
class RomImage {
public:
    virtual ~RomImage() = default;
    virtual library::TGbHeader header(int bank) = 0;
    virtual QByteArray bank(int bank) = 0;
    virtual int bankCount() const = 0;
};

// An image in memory; banks past its end read as erased flash.
class RomImageBytes final : public RomImage {
public:
    explicit RomImageBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    library::TGbHeader header(int bank) override;
    QByteArray bank(int bank) override;
    int bankCount() const override;

private:
    QByteArray m_bytes;
};

// The flash of the cartridge in the X-Changer, through the link.
class RomImageOnCart final : public RomImage {
public:
    explicit RomImageOnCart(link::XChangerLink& link) : m_link(link) {}
    library::TGbHeader header(int bank) override;
    QByteArray bank(int bank) override;
    int bankCount() const override;

private:
    link::XChangerLink& m_link;
};

// One game's save area, with the identity of the game it belongs to.
struct GameSave {
    QString romKey;  // the game's header checksums, as the list's RomKey
    QString title;   // trimmed
    SramArea area;
};

enum class LayoutKind { Unreadable, MultiRom, Pack, Camera, SingleGame };

// Where the games of an image keep their saves: the menu table of a MultiROM (ours or the
// maker's), the headers of another tool's pack, the Game Boy Camera, or a single game's header.
// An image without the logo, or a single game of a RAM size no transfer handles, is Unreadable:
// its SRAM can only be kept as a whole.
struct SaveLayout {
    LayoutKind kind = LayoutKind::Unreadable;
    int games = 0;
    QString title;                // of a single game
    std::vector<GameSave> saves;  // in image order
    // What tells this image from another one, by the same rules as the SRAM tab's analysis.
    CartIdentity identity;
    // Every game the image names is there: each entry of a menu table points at a bank that
    // starts with a game's header. A flash broken off early leaves an erased or cut table.
    bool complete = false;

    // The save of the game with `romKey`, or none.
    const GameSave* saveOf(const QString& romKey) const;
};

SaveLayout readSaveLayout(RomImage& image);

// The RomKey of a game header: four digits of the global checksum, two of the header checksum.
QString romKeyOf(const library::TGbHeader& header);

}  // namespace talvik::sram
