#include "link/sim/CartOption.h"

#include "link/sim/CartridgeFolder.h"

#include <QFile>

namespace talvik::sim {

std::optional<CartOption> parseCartOption(const QString& text, QString* error) {
    CartOption option;
    if (text.startsWith(QLatin1String("rom:"))) {
        const QString path = text.mid(4);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read the ROM file \"%1\": %2")
                             .arg(path, path.isEmpty() ? QStringLiteral("no file named")
                                                       : file.errorString());
            return std::nullopt;
        }
        option.kind = CartKind::PlainRom;
        option.romImage = file.readAll();
        QString why;
        if (!CartridgeFolder::acceptsRom(option.romImage, &why)) {
            if (error) *error = QStringLiteral("\"%1\": %2").arg(path, why);
            return std::nullopt;
        }
        return option;
    }
    const std::optional<CartKind> kind = kindFromName(text);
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
    return {};
}

}  // namespace talvik::sim
