#pragma once

#include "play/GameBoy.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace talvik::menu::test {

using Console = play::Model;
using play::Key;
using play::MapperHandover;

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

}  // namespace talvik::menu::test

namespace talvik::play {
inline void PrintTo(Model model, std::ostream* out) {
    *out << talvik::menu::test::consoleName(model);
}
}  // namespace talvik::play

namespace talvik::menu::test {

// The program's Game Boy with a Doctor GB cartridge holding `image`, as a player's hands and a
// test's eyes use it: presses that last a few frames, and the video memory and palettes.
class GameBoy final {
public:
    static constexpr int kScreenWidth = play::GameBoy::kScreenWidth;
    static constexpr int kScreenHeight = play::GameBoy::kScreenHeight;
    static constexpr int kMapColumns = 20;
    static constexpr int kMapRows = 18;

    GameBoy(QByteArray image, Console console);

    void runFrames(int frames) { m_machine->runFrames(frames); }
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

    std::uint8_t peek(std::uint16_t address) const { return m_machine->peek(address); }
    std::uint16_t programCounter() const { return m_machine->programCounter(); }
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

    const std::vector<std::uint32_t>& frame() const { return m_machine->frame(); }

    play::DoctorGbMapper& mapper() { return *m_machine->mapper(); }
    // Every write the cartridge saw, in order.
    const std::vector<play::DoctorGbMapper::Write>& mapperWrites() const { return m_writes; }
    play::GameBoy& machine() { return *m_machine; }

private:
    std::unique_ptr<play::GameBoy> m_machine;
    std::vector<play::DoctorGbMapper::Write> m_writes;
    std::uint32_t m_keptDown = 0;
};

}  // namespace talvik::menu::test
