/*
 * Runs an emulated console for the menu tests and reads its video memory, palettes and registers
 * directly. The constructor hooks an observer into the cartridge mapper, so its writes collect in
 * m_writes while frames run. The key methods set the machine's key mask, which takes effect as
 * frames pass, and m_keptDown holds the keys that stay down between presses.
 */
#include "GameBoy.h"

#include <mgba/flags.h>
#include <mgba/internal/gb/gb.h>
#include <mgba/internal/gb/io.h>

#include <stdexcept>

namespace talvik::menu::test {

GameBoy::GameBoy(QByteArray image, Console console) {
    QString error;
    m_machine = play::GameBoy::create(std::move(image), console, QByteArray(), &error);
    if (!m_machine) throw std::runtime_error(error.toStdString());
    if (!m_machine->mapper()) throw std::runtime_error("the image is no MultiROM");
    // The observer captures `this`, so this object must keep its address while the machine runs.
    m_machine->mapper()->setWriteObserver(
        [this](const play::DoctorGbMapper::Write& write) { m_writes.push_back(write); });
}

bool GameBoy::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        m_machine->runFrame();
    }
    // One more look after the last frame: maxFrames 60 gives up to 61 checks.
    return done();
}

void GameBoy::press(Key key) {
    hold(key, 2);
}

void GameBoy::hold(Key key, int frames) {
    m_machine->setKeys(m_keptDown | play::bitOf(key));
    runFrames(frames);
    // Back to the kept keys, not to 0, or a press would end an earlier keyDown().
    m_machine->setKeys(m_keptDown);
    runFrames(2);
}

void GameBoy::keyDown(Key key) {
    m_keptDown |= play::bitOf(key);
    m_machine->setKeys(m_keptDown);
}

void GameBoy::release() {
    m_keptDown = 0;
    m_machine->setKeys(0);
}

std::uint8_t GameBoy::mapTile(int row, int column) const {
    // The map is 32 cells wide though 20 show: row 1, column 2 is 0x1822.
    return m_machine->machine().video.vram[0x1800 + row * 32 + column];
}

std::uint8_t GameBoy::mapAttribute(std::uint16_t mapAddress) const {
    // Bank 1 follows bank 0's 0x2000 bytes, so map address 0x9800 reads index 0x3800.
    return m_machine->machine().video.vram[0x2000 + (mapAddress - 0x8000)];
}

QByteArray GameBoy::tileData(int tile) const {
    return QByteArray(reinterpret_cast<const char*>(m_machine->machine().video.vram) + tile * 16,
                      16);
}

std::uint8_t GameBoy::lcdControl() const {
    return m_machine->machine().memory.io[GB_REG_LCDC];
}

std::uint8_t GameBoy::interruptRequests() const {
    return m_machine->machine().memory.io[GB_REG_IF];
}

int GameBoy::sgbPlayers() const {
    return m_machine->machine().sgbControllers + 1;
}

std::uint8_t GameBoy::backgroundShades() const {
    return m_machine->machine().memory.io[GB_REG_BGP];
}

std::uint16_t GameBoy::backgroundColour(int palette, int colour) const {
    return m_machine->machine().video.palette[palette * 4 + colour];
}

std::uint16_t GameBoy::spriteColour(int palette, int colour) const {
    // The eight background palettes take the first 32 words; sprite palette 1, colour 2 is word
    // 38.
    return m_machine->machine().video.palette[32 + palette * 4 + colour];
}

}  // namespace talvik::menu::test
