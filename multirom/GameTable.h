#pragma once

#include "multirom/SramAllocation.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace talvik::multirom {

// The image is built of 32 KB units; unit 0 is the menu program.
inline constexpr int kUnitBytes = 32768;
inline constexpr int kMenuBlockBytes = kUnitBytes;

// Where the menu program takes its settings and its game table from.
inline constexpr int kAdvancedMenuOffset = 0x0020;
inline constexpr int kForeColourOffset = 0x0021;
inline constexpr int kBackColourOffset = 0x0023;
// The unit after the last game, low 8 bits: the menu measures the last game's place by it, as
// it measures every other game's by the next game's start unit.
inline constexpr int kImageEndOffset = 0x0025;
inline constexpr int kGameCountOffset = 0x4000;
inline constexpr int kFirstEntryOffset = 0x4001;
inline constexpr int kEntryBytes = 47;
inline constexpr int kTitleBytes = 18;

// What the one-byte count and start unit and the 16 KB table area can describe.
inline constexpr int kMaxTableEntries = (kMenuBlockBytes - kFirstEntryOffset) / kEntryBytes;
inline constexpr int kMaxGames = 255;
inline constexpr int kMaxUnits = 256;

// Offsets inside one game entry.
namespace entry {
inline constexpr int kTitle = 0x00;
inline constexpr int kColourFlag = 0x12;
inline constexpr int kSramFlag = 0x13;
inline constexpr int kSizeMask = 0x14;
inline constexpr int kSramByte = 0x15;
inline constexpr int kStartUnit = 0x16;
inline constexpr int kPalettes = 0x17;
}  // namespace entry

// One game as the menu sees it.
struct GameEntry {
    QString title;
    bool colour = false;  // the "CGB" cell says "Yes"
    SramSlot slot;
    qint64 sizeBytes = 0;
    int startUnit = 1;
    std::array<std::uint16_t, 12> paletteWords{};
};

// The size as the mapper's ROM mask: whole kilobytes, rounded up to a power of two of 32 KB
// units, minus one.
std::uint8_t SizeMask(qint64 sizeBytes);

// 32 KB units a game of `sizeBytes` occupies.
int UnitsOf(qint64 sizeBytes);

// The byte at entry offset 0x15, or -1 for a game without SRAM (that byte is left alone).
int SramByteOf(const SramSlot& slot);

void WriteMenuSettings(QByteArray& block, bool advancedMenu, std::uint16_t foreColour,
                       std::uint16_t backColour);
void WriteGameCount(QByteArray& block, int count);
void WriteImageEnd(QByteArray& block, int endUnit);
// Writes entry `index`; bytes the table leaves to the menu program keep their contents.
void WriteGameEntry(QByteArray& block, int index, const GameEntry& game);

}  // namespace talvik::multirom
