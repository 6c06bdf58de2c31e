/*
 * Shared helpers for the fuzz targets: input files go into one temporary folder per process, and
 * ROM images are built with matching checksums. A failed file write or a broken invariant aborts,
 * which the fuzzer reports as a crash.
 */
#include "fuzz/FuzzSupport.h"

#include "library/GbHeader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace talvik::fuzz {

QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

const QString& scratchDir() {
    // Created on the first call and removed with its contents when the process ends normally.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/talvik-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

QString scratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = scratchDir() + QLatin1Char('/') + name;
    QFile file(path);
    // Truncating matters because names are reused: a shorter input would otherwise keep the tail
    // of the longer one before it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the fuzz input %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

InScratchDir::InScratchDir() : m_previous(QDir::currentPath()) {
    QDir::setCurrent(scratchDir());
}

InScratchDir::~InScratchDir() {
    QDir::setCurrent(m_previous);
}

QByteArray makeRomImage(const QByteArray& title, std::uint8_t cartType, std::uint8_t ramSize,
                        int sizeBytes) {
    QByteArray rom(sizeBytes, '\0');
    for (int i = 0; i < rom.size(); ++i) rom[i] = static_cast<char>((i * 7) & 0xFF);
    const auto& logo = library::prescribedLogo();
    for (std::size_t i = 0; i < logo.size(); ++i)
        rom[0x104 + static_cast<int>(i)] = static_cast<char>(logo[i]);
    for (int i = 0x134; i < 0x144; ++i) rom[i] = '\0';
    rom.replace(0x134, title.size(), title);
    rom[0x147] = static_cast<char>(cartType);
    // Smallest code whose size holds the image: 32768 bytes give 0, 65536 give 1.
    int sizeCode = 0;
    while ((32768 << sizeCode) < sizeBytes) ++sizeCode;
    rom[0x148] = static_cast<char>(sizeCode);
    rom[0x149] = static_cast<char>(ramSize);
    // Covers 0x134 to 0x14C, so title, type and size codes must be set before. With all 25 bytes
    // zero it is 0xE7.
    std::uint8_t headerSum = 0;
    for (int i = 0x134; i < 0x14D; ++i)
        headerSum = static_cast<std::uint8_t>(headerSum - static_cast<std::uint8_t>(rom[i]) - 1);
    rom[0x14D] = static_cast<char>(headerSum);
    // Includes the header checksum and therefore comes last; it wraps at 16 bits, skips its own
    // two bytes and is stored high byte first.
    std::uint16_t globalSum = 0;
    for (int i = 0; i < rom.size(); ++i)
        if (i != 0x14E && i != 0x14F) globalSum += static_cast<std::uint8_t>(rom[i]);
    rom[0x14E] = static_cast<char>(globalSum >> 8);
    rom[0x14F] = static_cast<char>(globalSum & 0xFF);
    return rom;
}

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace talvik::fuzz
