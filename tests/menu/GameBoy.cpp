#include "GameBoy.h"

#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/flags.h>
#include <mgba/gb/core.h>
#include <mgba/internal/gb/gb.h>
#include <mgba/internal/gb/io.h>
#include <mgba/internal/sm83/sm83.h>

#include <stdexcept>

namespace talvik::test {
namespace {

void discardLog(mLogger*, int, mLogLevel, const char*, va_list) {}

// The emulator reports every odd access of a game; the tests judge by state instead.
void silenceEmulatorLog() {
    static mLogger quiet{&discardLog, nullptr};
    mLogSetDefaultLogger(&quiet);
}

GBModel modelFor(Console console, const QByteArray& image) {
    switch (console) {
        case Console::Dmg:
            return GB_MODEL_DMG;
        case Console::Cgb:
            return GB_MODEL_CGB;
        case Console::Sgb:
            break;
    }
    const bool sgbHeader =
        image.size() > 0x14B && quint8(image[0x146]) == 0x03 && quint8(image[0x14B]) == 0x33;
    return sgbHeader ? GB_MODEL_SGB : GB_MODEL_DMG;
}

}  // namespace

GameBoy::GameBoy(QByteArray image, Console console)
    : m_image(std::move(image)), m_frame(kScreenWidth * kScreenHeight, 0) {
    silenceEmulatorLog();
    m_core = GBCoreCreate();
    if (!m_core || !m_core->init(m_core))
        throw std::runtime_error("mGBA's Game Boy core did not start");
    mCoreInitConfig(m_core, nullptr);
    m_core->setVideoBuffer(m_core, reinterpret_cast<color_t*>(m_frame.data()), kScreenWidth);
    // Without its border the Super Game Boy's picture is the 160 x 144 of the others.
    mCoreConfigSetIntValue(&m_core->config, "sgb.borders", 0);
    m_core->reloadConfigOption(m_core, "sgb.borders", nullptr);
    VFile* file = VFileFromConstMemory(m_image.constData(), size_t(m_image.size()));
    if (!m_core->loadROM(m_core, file))
        throw std::runtime_error("mGBA refused the cartridge image");
    gb()->model = modelFor(console, m_image);
    m_core->reset(m_core);
    unsigned width = 0, height = 0;
    m_core->desiredVideoDimensions(m_core, &width, &height);
    if (width != kScreenWidth || height != kScreenHeight)
        throw std::runtime_error("mGBA's picture is not 160 x 144");
    // reset() puts the header's controller back, so the mapper goes in afterwards.
    m_mapper.install(gb());
}

GameBoy::~GameBoy() {
    if (m_core) {
        mCoreConfigDeinit(&m_core->config);
        m_core->deinit(m_core);
    }
}

GB* GameBoy::gb() const {
    return static_cast<GB*>(m_core->board);
}

void GameBoy::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) m_core->runFrame(m_core);
}

bool GameBoy::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        m_core->runFrame(m_core);
    }
    return done();
}

void GameBoy::press(Key key) {
    hold(key, 2);
}

void GameBoy::hold(Key key, int frames) {
    m_core->setKeys(m_core, m_keptDown | static_cast<std::uint32_t>(key));
    runFrames(frames);
    m_core->setKeys(m_core, m_keptDown);
    runFrames(2);
}

void GameBoy::keyDown(Key key) {
    m_keptDown |= static_cast<std::uint32_t>(key);
    m_core->setKeys(m_core, m_keptDown);
}

void GameBoy::release() {
    m_keptDown = 0;
    m_core->setKeys(m_core, 0);
}

std::uint8_t GameBoy::peek(std::uint16_t address) const {
    return std::uint8_t(m_core->rawRead8(m_core, address, -1));
}

std::uint16_t GameBoy::programCounter() const {
    return gb()->cpu->pc;
}

std::uint8_t GameBoy::mapTile(int row, int column) const {
    return gb()->video.vram[0x1800 + row * 32 + column];
}

std::uint8_t GameBoy::mapAttribute(std::uint16_t mapAddress) const {
    return gb()->video.vram[0x2000 + (mapAddress - 0x8000)];
}

QByteArray GameBoy::tileData(int tile) const {
    return QByteArray(reinterpret_cast<const char*>(gb()->video.vram) + tile * 16, 16);
}

std::uint8_t GameBoy::lcdControl() const {
    return gb()->memory.io[GB_REG_LCDC];
}

std::uint8_t GameBoy::interruptRequests() const {
    return gb()->memory.io[GB_REG_IF];
}

int GameBoy::sgbPlayers() const {
    return gb()->sgbControllers + 1;
}

std::uint8_t GameBoy::backgroundShades() const {
    return gb()->memory.io[GB_REG_BGP];
}

std::uint16_t GameBoy::backgroundColour(int palette, int colour) const {
    return gb()->video.palette[palette * 4 + colour];
}

std::uint16_t GameBoy::spriteColour(int palette, int colour) const {
    return gb()->video.palette[32 + palette * 4 + colour];
}

}  // namespace talvik::test
