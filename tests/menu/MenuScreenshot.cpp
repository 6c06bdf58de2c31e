// Runs a MultiROM image in the emulated Game Boy, presses keys, and saves the screen as PNG,
// so that the menu can be looked at.
//   talvik-menu-screenshot [--dmg] IMAGE.gbc OUT.png [KEYS]
// KEYS: comma-separated key names (up, down, left, right, a, b, select, start), each with an
// optional *N to press it N times; "wait*N" lets N frames pass.

#include "GameBoy.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <map>

using talvik::test::Console;
using talvik::test::GameBoy;
using talvik::test::Key;

namespace {

constexpr int kStartFrames = 30;  // the menu is up well within this
constexpr int kScale = 3;

bool pressKeys(GameBoy& gameBoy, const QString& keys) {
    static const std::map<QString, Key> names{
        {"up", Key::Up}, {"down", Key::Down}, {"left", Key::Left},     {"right", Key::Right},
        {"a", Key::A},   {"b", Key::B},       {"select", Key::Select}, {"start", Key::Start},
    };
    for (const QString& item : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().toLower().split(QLatin1Char('*'));
        bool countOk = true;
        const int count = parts.size() > 1 ? parts[1].toInt(&countOk) : 1;
        if (!countOk || count < 0 || parts.size() > 2) {
            std::fprintf(stderr, "bad key item: %s\n", qPrintable(item));
            return false;
        }
        if (parts[0] == QLatin1String("wait")) {
            gameBoy.runFrames(count);
            continue;
        }
        const auto key = names.find(parts[0]);
        if (key == names.end()) {
            std::fprintf(stderr, "unknown key: %s\n", qPrintable(parts[0]));
            return false;
        }
        for (int i = 0; i < count; ++i) gameBoy.press(key->second);
    }
    return true;
}

QImage screenImage(const GameBoy& gameBoy) {
    QImage image(GameBoy::kScreenWidth, GameBoy::kScreenHeight, QImage::Format_RGB32);
    for (int y = 0; y < GameBoy::kScreenHeight; ++y)
        for (int x = 0; x < GameBoy::kScreenWidth; ++x) {
            const std::uint32_t pixel = gameBoy.frame()[size_t(y * GameBoy::kScreenWidth + x)];
            image.setPixel(x, y, qRgb(pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF));
        }
    return image.scaled(image.size() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    Console console = Console::Cgb;
    if (!args.isEmpty() && args.front() == QLatin1String("--dmg")) {
        console = Console::Dmg;
        args.pop_front();
    }
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: talvik-menu-screenshot [--dmg] IMAGE.gbc OUT.png [KEYS]\n");
        return 2;
    }
    QByteArray image;
    try {
        image = talvik::test::readFile(args[0]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    GameBoy gameBoy(image, console);
    gameBoy.runFrames(kStartFrames);
    if (args.size() == 3 && !pressKeys(gameBoy, args[2])) return 2;
    gameBoy.runFrames(2);
    if (!screenImage(gameBoy).save(args[1], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
