#pragma once

#include "link/sim/SimCartridge.h"

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace talvik::fuzz {

// Simulated cartridges kept from one input to the next: a flash chip is megabytes, and making a
// fresh one per input would cost more than the run itself. A cartridge handed back is put into
// the state it was made in (ROM cells, SRAM, faults, mapper and chip at power-on), so every
// input still sees a cartridge as fresh as a new one.
class CartridgePool final {
public:
    using Maker = std::function<std::unique_ptr<link::sim::SimCartridge>()>;

    // A cartridge of `key`, made by `make` the first time (and whenever all of `key` are out).
    std::unique_ptr<link::sim::SimCartridge> take(int key, const Maker& make);
    // Back into the pool; cartridges the pool never made (a device's empty slot) are dropped.
    void give(std::unique_ptr<link::sim::SimCartridge> cartridge);

private:
    struct Origin {
        int key = 0;
        std::shared_ptr<const std::vector<std::uint8_t>> rom;
        std::vector<std::uint8_t> sram;
    };

    std::map<int, std::vector<std::unique_ptr<link::sim::SimCartridge>>> m_idle;
    std::map<int, std::shared_ptr<const std::vector<std::uint8_t>>> m_roms;
    std::unordered_map<const link::sim::SimCartridge*, Origin> m_origins;
};

}  // namespace talvik::fuzz
