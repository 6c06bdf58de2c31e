#pragma once

#include "link/sim/CartKind.h"
#include "link/sim/SimCartridge.h"
#include "link/sim/SimProfile.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace talvik::link::sim {

// How the device holding the cartridge behaves: whether it answers in SPP only, how kind its
// timing is, and what a port access costs (1 to 5 us).
struct DeviceSetup {
    bool sppOnly = false;
    TimingProfile timing = TimingProfile::Typical;
    std::uint64_t portAccessUs = kPortAccessUs;

    SimProfile profile() const { return SimProfile::of(timing, portAccessUs); }
};

// A virtual cartridge kept in a folder: "cartridge.txt" (the kind, the device setup, and an
// identity that changes with every new cartridge), "rom.bin" (flash or ROM contents) and
// "sram.bin". Every file is written atomically.
class CartridgeFolder final {
public:
    static constexpr const char* kKindFile = "cartridge.txt";
    static constexpr const char* kRomFile = "rom.bin";
    static constexpr const char* kSramFile = "sram.bin";

    struct Loaded {
        std::unique_ptr<SimCartridge> cartridge;
        DeviceSetup device;
    };

    explicit CartridgeFolder(QString dir) : m_dir(std::move(dir)) {}
    const QString& dir() const { return m_dir; }

    // Makes a new cartridge in the folder, replacing the one there: flash cards start erased,
    // the camera gets its generated ROM, a plain cartridge a copy of `romImage`.
    bool create(CartKind kind, const QByteArray& romImage, const DeviceSetup& device,
                QString* error) const;

    // Reads the cartridge; a folder without one first gets an erased 64 MBit card.
    std::optional<Loaded> load(QString* error) const;

    // Writes what changed since the last save.
    bool save(SimCartridge& cartridge, QString* error) const;

    // The kind file's contents; a different value means another cartridge was put in.
    QByteArray identity() const;

    // Checks a ROM file for a plain cartridge: at least a header with the logo, at most 8 MB.
    static bool acceptsRom(const QByteArray& rom, QString* error);

private:
    QString path(const char* name) const;
    bool readDeviceSetup(const QByteArray& kindFile, DeviceSetup& device, QString* error) const;

    QString m_dir;
};

}  // namespace talvik::link::sim
