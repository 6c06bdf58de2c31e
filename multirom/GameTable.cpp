/*
 * Encodes the menu settings and the game table into a menu block, in place. Each writer touches
 * only its own offsets, so they can be called in any order. The block must already hold its full
 * 32 KB and an entry index must stay below kMaxTableEntries, as neither is checked here.
 */
#include "multirom/GameTable.h"

namespace talvik::multirom {

namespace {

// Low byte first: 0x1234 is stored as 0x34, 0x12.
void PutWord(QByteArray& block, int offset, std::uint16_t word) {
    block[offset] = static_cast<char>(word & 0xFF);
    block[offset + 1] = static_cast<char>(word >> 8);
}

struct MaskStep {
    qint64 maxKb;
    std::uint8_t mask;
};

constexpr MaskStep kMaskSteps[] = {
    {32, 0}, {64, 1}, {128, 3}, {256, 7}, {512, 15}, {1024, 31}, {2048, 63}, {4096, 127},
};

}  // namespace

// Takes the first step that is large enough: 96 KB falls under 128 and gives 3. Anything above
// 4096 KB gives 255.
std::uint8_t SizeMask(qint64 sizeBytes) {
    const qint64 kb = sizeBytes / 1024;
    for (const MaskStep& step : kMaskSteps)
        if (kb <= step.maxKb) return step.mask;
    return 255;
}

int UnitsOf(qint64 sizeBytes) {
    // Rounds up, so 32768 bytes take one unit and 32769 take two.
    return static_cast<int>((sizeBytes + kUnitBytes - 1) / kUnitBytes);
}

int SramByteOf(const SramSlot& slot) {
    switch (slot.kind) {
        case SramKind::OneBank:
            return slot.bank & 0xFF;
        case SramKind::FourBanks:
            // Bank 4 becomes 0x34 here, but stays 0x04 for the one-bank kind.
            return (slot.bank + 0x30) & 0xFF;
        case SramKind::None:
            break;
    }
    return -1;
}

void WriteMenuSettings(QByteArray& block, bool advancedMenu, std::uint16_t foreColour,
                       std::uint16_t backColour) {
    block[kAdvancedMenuOffset] = advancedMenu ? 1 : 0;
    PutWord(block, kForeColourOffset, foreColour);
    PutWord(block, kBackColourOffset, backColour);
}

void WriteGameCount(QByteArray& block, int count) {
    block[kGameCountOffset] = static_cast<char>(count & 0xFF);
}

void WriteImageEnd(QByteArray& block, int endUnit) {
    // An image that fills all 256 units is stored as 0.
    block[kImageEndOffset] = static_cast<char>(endUnit & 0xFF);
}

void WriteGameEntry(QByteArray& block, int index, const GameEntry& game) {
    const int base = kFirstEntryOffset + kEntryBytes * index;
    // Titles are one byte per character, as they came from the ROM header.
    const QByteArray title = game.title.toLatin1().left(kTitleBytes);
    for (int i = 0; i < title.size(); ++i) block[base + entry::kTitle + i] = title[i];
    // A title of the full 18 bytes gets no terminator, since the next byte is already the colour
    // flag.
    if (title.size() < kTitleBytes) block[base + entry::kTitle + title.size()] = 0;

    // Written only when set: otherwise the block's own byte stays, unlike the SRAM flag, which is
    // written either way.
    if (game.colour) block[base + entry::kColourFlag] = static_cast<char>(0x80);
    block[base + entry::kSramFlag] =
        static_cast<char>(game.slot.kind == SramKind::None ? 0x00 : 0x80);
    block[base + entry::kSizeMask] = static_cast<char>(SizeMask(game.sizeBytes));
    const int sramByte = SramByteOf(game.slot);
    if (sramByte >= 0) block[base + entry::kSramByte] = static_cast<char>(sramByte);
    block[base + entry::kStartUnit] = static_cast<char>(game.startUnit & 0xFF);
    for (int i = 0; i < 12; ++i)
        PutWord(block, base + entry::kPalettes + 2 * i, game.paletteWords[static_cast<size_t>(i)]);
}

}  // namespace talvik::multirom
