/*
 * Keeps one simulated cartridge on disk as a text file of key=value lines and two raw images, and
 * turns them back into a SimCartridge with its device setup. create() writes all three files,
 * load() reads and checks them before it builds the cartridge, and save() writes back the images
 * that are flagged dirty. The folder path is the only state, so a call works from what is on disk
 * at that moment. Failures come back as false or nullopt, with the reason in the error string if
 * the caller passed one.
 */
#include "link/sim/CartridgeFolder.h"

#include "app/AtomicFile.h"
#include "link/sim/CartridgeImages.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace talvik::link::sim {

namespace {

// 512 banks of 16 KB, the most a plain cartridge's 9-bit bank number reaches in
// SimCartridge::currentBank().
constexpr qsizetype kMaxRomSize = 8 * 1024 * 1024;

// Where char is signed, a byte of -1 converts to 0xFF, so the bit patterns survive the copy.
std::vector<std::uint8_t> toBytes(const QByteArray& data) {
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

QByteArray toByteArray(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

bool readWhole(const QString& path, QByteArray& data, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    data = file.readAll();
    return true;
}

// The first line with the key wins, and only its first '=' splits it, so a value may hold more of
// them. Trimming both halves also copes with CRLF line ends. A missing key and an empty value both
// give an empty string.
QString kindValue(const QByteArray& kindFile, const char* key) {
    for (const QByteArray& line : kindFile.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && line.left(eq).trimmed() == key)
            return QString::fromUtf8(line.mid(eq + 1).trimmed());
    }
    return {};
}

}  // namespace

QString CartridgeFolder::path(const char* name) const {
    return QDir(m_dir).filePath(QString::fromLatin1(name));
}

// Lines a folder made before the device had them leave their defaults.
bool CartridgeFolder::readDeviceSetup(const QByteArray& kindFile, DeviceSetup& device,
                                      QString* error) const {
    // Any value but "spp", a missing line included, means false here.
    device.sppOnly = kindValue(kindFile, "transfer") == QLatin1String("spp");
    const QString timing = kindValue(kindFile, "timing");
    if (!timing.isEmpty()) {
        const std::optional<TimingProfile> named = timingFromName(timing);
        if (!named) {
            if (error)
                *error = QStringLiteral("%1: unknown timing \"%2\"").arg(path(kKindFile), timing);
            return false;
        }
        device.timing = *named;
    }
    const QString access = kindValue(kindFile, "access-us");
    if (!access.isEmpty()) {
        const std::optional<std::uint64_t> us = parsePortAccessUs(access);
        if (!us) {
            if (error)
                *error = QStringLiteral("%1: port access time \"%2\" is not 1 to %3 us")
                             .arg(path(kKindFile), access)
                             .arg(kSlowestPortAccessUs);
            return false;
        }
        device.portAccessUs = *us;
    }
    return true;
}

bool CartridgeFolder::acceptsRom(const QByteArray& rom, QString* error) {
    if (rom.size() > kMaxRomSize) {
        if (error) *error = QStringLiteral("the ROM is larger than 8 MB");
        return false;
    }
    // Only the header is copied, not up to 8 MB. left() returns less for a short file, which
    // headerLogoMatches() then turns down by its size.
    if (!headerLogoMatches(toBytes(rom.left(0x150)))) {
        if (error) *error = QStringLiteral("not a Game Boy ROM: no logo in its header");
        return false;
    }
    return true;
}

bool CartridgeFolder::create(CartKind kind, const QByteArray& romImage, const DeviceSetup& device,
                             QString* error) const {
    // The ROM is checked before the first change on disk, so a rejected one leaves the old
    // cartridge in place.
    if (kind == CartKind::PlainRom && !acceptsRom(romImage, error)) return false;
    if (!QDir().mkpath(m_dir)) {
        if (error) *error = QStringLiteral("cannot create the folder %1").arg(m_dir);
        return false;
    }
    std::vector<std::uint8_t> rom;
    if (kind == CartKind::PlainRom) rom = toBytes(romImage);
    if (kind == CartKind::Camera) rom = makeCameraRom();
    // 0xFF is the erased state of a flash cell. max() keeps resize() from cutting an image that is
    // longer than the fixed size, which is 0 for a kind without one.
    rom.resize(std::max<std::size_t>(rom.size(), fixedRomSize(kind)), 0xFF);
    // Needs the finished ROM, because a plain cartridge's SRAM size comes from its header.
    const std::vector<std::uint8_t> sram(SimCartridge::sramSizeFor(kind, rom), 0xFF);

    // The new id makes this text differ even when kind and device setup are the same as before,
    // which is what identity() relies on.
    const QByteArray kindFile =
        "kind=" + kindName(kind).toLatin1() + "\n" +
        "transfer=" + (device.sppOnly ? "spp" : "epp") + "\n" +
        "timing=" + timingName(device.timing).toLatin1() + "\n" +
        "access-us=" + QByteArray::number(quint64(device.portAccessUs)) + "\n" +
        "id=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "\n";
    // The kind file goes last: a running simulator that sees it change finds the new contents.
    return writeFileAtomically(path(kRomFile), toByteArray(rom), error) &&
           writeFileAtomically(path(kSramFile), toByteArray(sram), error) &&
           writeFileAtomically(path(kKindFile), kindFile, error);
}

std::optional<CartridgeFolder::Loaded> CartridgeFolder::load(QString* error) const {
    // The kind file alone decides whether a cartridge is there: without it, create() replaces any
    // images in the folder.
    if (!QFile::exists(path(kKindFile)) && !create(CartKind::Flash64M, {}, {}, error))
        return std::nullopt;

    QByteArray kindFile;
    if (!readWhole(path(kKindFile), kindFile, error)) return std::nullopt;
    const QString name = kindValue(kindFile, "kind");
    const std::optional<CartKind> kind = kindFromName(name);
    if (!kind) {
        if (error)
            *error = QStringLiteral("%1: unknown cartridge kind \"%2\"").arg(path(kKindFile), name);
        return std::nullopt;
    }
    QByteArray rom;
    QByteArray sram;
    if (*kind != CartKind::None &&
        (!readWhole(path(kRomFile), rom, error) || !readWhole(path(kSramFile), sram, error)))
        return std::nullopt;

    const std::uint32_t chipSize = fixedRomSize(*kind);
    // A short image is fine, since SimCartridge pads it with 0xFF. A longer one would be cut there
    // and the next save could lose the rest, so it is refused.
    if (chipSize != 0 && rom.size() > static_cast<qsizetype>(chipSize)) {
        if (error)
            *error = QStringLiteral("%1 holds %2 bytes, more than the chip's %3")
                         .arg(path(kRomFile))
                         .arg(rom.size())
                         .arg(chipSize);
        return std::nullopt;
    }
    // rom.bin may have changed since create() checked it.
    if (*kind == CartKind::PlainRom && !acceptsRom(rom, error)) return std::nullopt;

    Loaded loaded;
    if (!readDeviceSetup(kindFile, loaded.device, error)) return std::nullopt;
    loaded.cartridge = std::make_unique<SimCartridge>(*kind, toBytes(rom), toBytes(sram));
    return loaded;
}

// The dirty flags are cleared only after both writes succeed, so a failed save can be repeated and
// still writes everything that changed.
bool CartridgeFolder::save(SimCartridge& cartridge, QString* error) const {
    if (cartridge.kind() == CartKind::None) return true;
    if (cartridge.romDirty() &&
        !writeFileAtomically(path(kRomFile), toByteArray(cartridge.rom()), error))
        return false;
    if (cartridge.sramDirty() &&
        !writeFileAtomically(path(kSramFile), toByteArray(cartridge.sram()), error))
        return false;
    cartridge.markSaved();
    return true;
}

// This is the whole text, so an edited timing line counts as a change too. A file that cannot be
// opened gives an empty array.
QByteArray CartridgeFolder::identity() const {
    QFile file(path(kKindFile));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace talvik::link::sim
