/*
 * Turns the text of a cartridge option into a kind, with the ROM image for a plain cartridge, and
 * gives each kind a readable description. Text starting with "rom:" names a file that is read and
 * checked here, while other text is looked up among the kind names.
 */
#include "link/sim/CartOption.h"

#include "link/sim/CartridgeFolder.h"

#include "app/PlainFileRead.h"

namespace talvik::link::sim {

namespace {
// 64 MBit, the largest ROM a cartridge holds.
constexpr qint64 kLargestRomBytes = qint64{8} << 20;
}  // namespace

// On failure returns nothing and puts the reason in error, which may be null.
std::optional<CartOption> parseCartOption(const QString& text, QString* error) {
    CartOption option;
    if (text.startsWith(QLatin1String("rom:"))) {
        const QString path = text.mid(4);
        // Never read whole what no cartridge holds, and never wait on a FIFO or a device.
        PlainFileRead file = readPlainFile(path, kLargestRomBytes);
        // An empty path is tested apart so that "rom:" alone gets its own reason, "no file named".
        if (path.isEmpty() || !file.ok()) {
            if (error)
                *error =
                    QStringLiteral("cannot read the ROM file \"%1\": %2")
                        .arg(path, path.isEmpty() ? QStringLiteral("no file named") : file.reason);
            return std::nullopt;
        }
        option.kind = CartKind::PlainRom;
        option.romImage = std::move(file.bytes);
        QString why;
        // A file that was read can still be refused by the cartridge folder, whose reason is
        // passed on.
        if (!CartridgeFolder::acceptsRom(option.romImage, &why)) {
            if (error) *error = QStringLiteral("\"%1\": %2").arg(path, why);
            return std::nullopt;
        }
        return option;
    }
    const std::optional<CartKind> kind = kindFromName(text);
    // "rom" is a known kind name, but without a file it has no image, so it is refused like an
    // unknown one.
    if (!kind || *kind == CartKind::PlainRom) {
        if (error)
            *error =
                QStringLiteral("unknown cartridge \"%1\" (4, 16, 64, camera, none or rom:FILE)")
                    .arg(text);
        return std::nullopt;
    }
    option.kind = *kind;
    return option;
}

QString describeCartridge(CartKind kind) {
    switch (kind) {
        case CartKind::None:
            return QStringLiteral("empty slot");
        case CartKind::Flash4M:
            return QStringLiteral("4 MBit flash cartridge (W29C040)");
        case CartKind::Flash16M:
            return QStringLiteral("16 MBit flash cartridge (MX29F1610)");
        case CartKind::Flash64M:
            return QStringLiteral("64 MBit flash cartridge (28F640J5)");
        case CartKind::Camera:
            return QStringLiteral("Game Boy Camera");
        case CartKind::PlainRom:
            return QStringLiteral("plain ROM cartridge");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

}  // namespace talvik::link::sim
