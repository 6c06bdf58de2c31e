#pragma once

#include "play/DoctorGbMapper.h"
#include "play/Keys.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct mCore;
struct GB;

namespace talvik::play {

struct MgbaFunctions;

// The console that runs the cartridge. A Super Game Boy reads the cartridge header once, at
// power-on, and takes a game's commands (borders, palettes, multiplayer) only when 0x146 is 0x03
// and 0x14B is 0x33. mGBA's SGB model takes them whatever the header says, so for a header
// without those bytes Sgb runs mGBA's plain Game Boy, which ignores them as the real console does.
enum class Model { Dmg, Cgb, Sgb };
// "dmg", "cgb", "sgb".
QString modelName(Model model);
std::optional<Model> modelNamed(const QString& name);

// How an image is run: a MultiROM of our menu (or the maker's) on the Doctor GB mapper with the
// cartridge's 128 KB of SRAM; anything else as a plain ROM on the controller its header names.
enum class Cartridge { DoctorGb, Plain };
Cartridge cartridgeOf(const QByteArray& image);

// A Game Boy (mGBA's core, no boot ROM) with a cartridge holding an image.
class GameBoy final {
public:
    static constexpr int kScreenWidth = 160;
    static constexpr int kScreenHeight = 144;
    // 4194304 clocks per second, 70224 per frame.
    static constexpr double kFramesPerSecond = 4194304.0 / 70224.0;

    // `save`: the cartridge's SRAM as kept from an earlier run (128 KB for a MultiROM, the
    // game's own size for a plain ROM); empty for a cleared one. Nothing, with `error` set, when
    // mGBA takes the image for no Game Boy ROM or cannot be loaded.
    static std::unique_ptr<GameBoy> create(QByteArray image, Model model, const QByteArray& save,
                                           QString* error);
    ~GameBoy();
    GameBoy(const GameBoy&) = delete;
    GameBoy& operator=(const GameBoy&) = delete;

    Cartridge cartridge() const { return m_cartridge; }
    Model model() const { return m_model; }

    void runFrame();
    void runFrames(int frames);
    // Frames run since the machine was made, over power cycles.
    std::uint64_t framesRun() const { return m_framesRun; }
    // The buttons held, as a mask of Key bits.
    void setKeys(std::uint32_t keys);
    std::uint32_t keys() const { return m_keys; }
    // Off and on again: a MultiROM is back in its menu, the SRAM keeps what was saved.
    void powerCycle();

    // What the CPU reads at `address` now, without side effects.
    std::uint8_t peek(std::uint16_t address) const;
    std::uint16_t programCounter() const;
    // The title of the header the CPU sees now (through the mapper: the menu's, or the started
    // game's), as the library shows titles, blanks trimmed.
    QString title() const;

    // The last frame, 0x00BBGGRR per pixel, kScreenWidth pixels a line.
    const std::vector<std::uint32_t>& frame() const { return m_frame; }

    // Null for a plain ROM.
    DoctorGbMapper* mapper() { return m_mapper.get(); }
    const DoctorGbMapper* mapper() const { return m_mapper.get(); }

    // The whole SRAM of the cartridge, to be kept for the next run.
    QByteArray save() const;
    // The running game's save area as the SRAM tab writes it to a file: its banks in order.
    // Empty while a MultiROM's menu runs and for a game without cartridge RAM.
    QByteArray gameSave() const;
    // Whether gameSave() has something to give, without copying it.
    bool hasGameSave() const;

    // Sound as signed 16-bit stereo pairs at `samplesPerSecond`.
    void setAudioRate(int samplesPerSecond);
    // Takes up to `maxFrames` pairs of what the frames run so far produced; returns how many.
    int readAudio(std::int16_t* interleaved, int maxFrames);

    // The machine's own state, for looking at what this class does not tell.
    const GB& machine() const;

private:
    GameBoy(QByteArray image, Model model);
    bool load(const QByteArray& save, QString* error);
    void reset();
    GB* gb() const;

    QByteArray m_image;
    Model m_model;
    Cartridge m_cartridge;
    const MgbaFunctions* m_mgba = nullptr;
    mCore* m_core = nullptr;
    std::vector<std::uint32_t> m_frame;
    std::unique_ptr<DoctorGbMapper> m_mapper;
    std::uint32_t m_keys = 0;
    std::uint64_t m_framesRun = 0;
    int m_audioRate = 0;
};

}  // namespace talvik::play
