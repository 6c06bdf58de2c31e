/*
 * Lends out cartridges and restores them on return. Taking reuses an idle one or makes one and
 * records its starting state; giving looks that record up by address, undoes the changes and makes
 * the cartridge idle again.
 */
#include "fuzz/CartridgePool.h"

#include <algorithm>

namespace talvik::fuzz {

std::unique_ptr<link::sim::SimCartridge> CartridgePool::take(int key, const Maker& make) {
    std::vector<std::unique_ptr<link::sim::SimCartridge>>& idle = m_idle[key];
    if (!idle.empty()) {
        std::unique_ptr<link::sim::SimCartridge> cartridge = std::move(idle.back());
        idle.pop_back();
        return cartridge;
    }
    std::unique_ptr<link::sim::SimCartridge> cartridge = make();
    cartridge->romCells().forgetChanges();
    // Cartridges of one key are made alike, so they share the copy of the ROM they started with.
    auto& rom = m_roms[key];
    if (!rom) rom = std::make_shared<const std::vector<std::uint8_t>>(cartridge->rom());
    m_origins[cartridge.get()] = Origin{key, rom, cartridge->sram()};
    return cartridge;
}

void CartridgePool::give(std::unique_ptr<link::sim::SimCartridge> cartridge) {
    const auto found = m_origins.find(cartridge.get());
    // A null pointer is never recorded either, so it ends here too.
    if (found == m_origins.end()) return;
    const Origin& origin = found->second;
    link::sim::FlashCells& cells = cartridge->romCells();
    const auto begin = static_cast<std::ptrdiff_t>(cells.changedBegin);
    const auto end = static_cast<std::ptrdiff_t>(cells.changedEnd);
    // Only the noted range is restored: whoever writes ROM cells must report it through
    // noteChanged, or the next input sees those bytes.
    std::copy(origin.rom->begin() + begin, origin.rom->begin() + end, cells.bytes.begin() + begin);
    cells.forgetChanges();
    cartridge->sramBytes() = origin.sram;
    cartridge->faults() = link::sim::ChipFaults{};
    cartridge->markSaved();
    cartridge->powerUp();
    m_idle[origin.key].push_back(std::move(cartridge));
}

}  // namespace talvik::fuzz
