#pragma once

#include "DoctorGbMapper.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

struct mCore;
struct GB;

namespace talvik::test {

// A Super Game Boy reads the cartridge header once, at power-on, and takes a game's commands
// (borders, palettes, multiplayer) only when 0x146 is 0x03 and 0x14B is 0x33. mGBA's SGB model
// takes them whatever the header says, so for a header without those bytes Console::Sgb runs
// mGBA's plain Game Boy, which ignores them as the real console does.
enum class Console { Dmg, Cgb, Sgb };
inline const char* consoleName(Console console) {
    switch (console) {
        case Console::Dmg:
            return "Dmg";
        case Console::Cgb:
            return "Cgb";
        case Console::Sgb:
            return "Sgb";
    }
    return "";
}
inline void PrintTo(Console console, std::ostream* out) {
    *out << consoleName(console);
}

// Joypad keys in mGBA's bit order.
enum class Key : std::uint32_t {
    A = 1u << 0,
    B = 1u << 1,
    Select = 1u << 2,
    Start = 1u << 3,
    Right = 1u << 4,
    Left = 1u << 5,
    Up = 1u << 6,
    Down = 1u << 7,
};

// A Game Boy (mGBA's core, no boot ROM) with a Doctor GB cartridge holding `image`.
class GameBoy final {
public:
    static constexpr int kScreenWidth = 160;
    static constexpr int kScreenHeight = 144;
    static constexpr int kMapColumns = 20;
    static constexpr int kMapRows = 18;

    GameBoy(QByteArray image, Console console);
    ~GameBoy();
    GameBoy(const GameBoy&) = delete;
    GameBoy& operator=(const GameBoy&) = delete;

    void runFrames(int frames);
    // Runs frame by frame until `done` holds, at most `maxFrames`; tells whether it held.
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    // Holds the key for two frames and releases it for two, as a player's press.
    void press(Key key);
    // Holds the key for `frames` frames, then releases it for two.
    void hold(Key key, int frames);
    // Keeps the key down, beside any pressed, until release(); down before the first frame, it
    // is held at power-on.
    void keyDown(Key key);
    void release();

    // What the CPU reads at `address` now, without side effects.
    std::uint8_t peek(std::uint16_t address) const;
    std::uint16_t programCounter() const;
    // Tile number at a visible cell of the background map (scroll 0) in VRAM bank 0.
    std::uint8_t mapTile(int row, int column) const;
    // The same cell's attribute byte (VRAM bank 1, Game Boy Color).
    std::uint8_t mapAttribute(std::uint16_t mapAddress) const;
    // The 16 bytes of tile `tile` at 0x8000 + 16 * tile in VRAM bank 0.
    QByteArray tileData(int tile) const;
    std::uint8_t lcdControl() const;
    // The interrupt requests (IF) as the CPU reads them.
    std::uint8_t interruptRequests() const;
    // The players a Super Game Boy's MLT_REQ command asked for; 1 when none did.
    int sgbPlayers() const;
    std::uint8_t backgroundShades() const;  // BGP
    // Colour words in the Game Boy Color's palette RAM; on a Super Game Boy, palette 0 is the
    // one its PAL01 command sets.
    std::uint16_t backgroundColour(int palette, int colour) const;
    std::uint16_t spriteColour(int palette, int colour) const;

    // The last frame, 0x00BBGGRR per pixel.
    const std::vector<std::uint32_t>& frame() const { return m_frame; }

    DoctorGbMapper& mapper() { return m_mapper; }

private:
    GB* gb() const;

    QByteArray m_image;
    mCore* m_core = nullptr;
    std::vector<std::uint32_t> m_frame;
    std::uint32_t m_keptDown = 0;
    DoctorGbMapper m_mapper;
};

}  // namespace talvik::test
