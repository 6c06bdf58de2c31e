// The X-Changer simulator fed any sequence of port accesses, whatever a program might do to it:
// register writes and reads, bursts, cartridges pulled and inserted, the cable unplugged.
// Input: cartridge kind, chip faults, EPP capability, cartridge type of a plain ROM, then pairs of
// (operation, value).
#include "fuzz/CartridgePool.h"
#include "fuzz/FuzzSupport.h"

#include "link/sim/SimCartridge.h"
#include "link/sim/SimulatedXChanger.h"

#include <memory>

using namespace talvik;
using fuzz::CartridgePool;
using link::sim::CartKind;

namespace {

// Operations start at this offset, and an input with fewer bytes ends before a device is built.
constexpr std::size_t kSetupBytes = 4;
// Divisor that turns any byte into a kind from 0 to 5. It is also the first pool key for plain
// ROMs, so their keys, 6 and up, cannot meet those of the other kinds.
constexpr std::uint8_t kKindCount = 6;

// The static pool is built at the first call and outlives each input, so cartridges given back in
// one run are there for the next.
CartridgePool& pool() {
    static CartridgePool cartridges;
    return cartridges;
}

std::unique_ptr<link::sim::SimCartridge> makeCartridge(std::uint8_t kindByte, std::uint8_t faults,
                                                       std::uint8_t plainType) {
    const auto kind = static_cast<CartKind>(kindByte % kKindCount);
    // A plain ROM's header depends on its type; the other kinds are alike whatever the input.
    const int key = kind == CartKind::PlainRom ? kKindCount + plainType : static_cast<int>(kind);
    // The pool gets a builder along with the key. Only a plain ROM gets an image; the other kinds
    // are built with an empty one.
    auto cartridge = pool().take(key, [kind, plainType] {
        std::vector<std::uint8_t> rom;
        if (kind == CartKind::PlainRom) {
            const QByteArray image =
                fuzz::makeRomImage("PLAIN", plainType, plainType & 0x07, 65536);
            rom.assign(image.begin(), image.end());
        }
        return std::make_unique<link::sim::SimCartridge>(kind, std::move(rom),
                                                         std::vector<std::uint8_t>{});
    });
    // Bits 0 to 6 each switch on one fault. Bit 7 counts only together with bit 0: 0x01 sets
    // badProgramUnits to 2, 0x81 sets it to -1.
    link::sim::ChipFaults& chip = cartridge->faults();
    if (faults & 0x01) chip.badProgramUnits = (faults & 0x80) ? -1 : 2;
    if (faults & 0x02) chip.busyErrorBits = 0x10;
    if (faults & 0x04) chip.endErrorBits = 0x20;
    if (faults & 0x08) chip.extraBusyUs = 5000;
    chip.toggleNeverSettles = (faults & 0x10) != 0;
    chip.neverReady = (faults & 0x20) != 0;
    if (faults & 0x40) chip.errorOperations = 1;
    return cartridge;
}

// Hands the cartridge now in the device back to the pool before the new one takes its place, so
// that it can be used again.
void insert(link::sim::SimulatedXChanger& device,
            std::unique_ptr<link::sim::SimCartridge> cartridge) {
    pool().give(device.takeCartridge());
    device.insertCartridge(std::move(cartridge));
}

// With these defaults a burst that comes before any register access writes 0 to kBase.
struct Access {
    bool read = false;
    std::uint16_t address = link::sim::SimulatedXChanger::kBase;
    std::uint8_t value = 0;
};

void perform(link::sim::SimulatedXChanger& device, const Access& access) {
    if (access.read)
        device.in(access.address);
    else
        device.out(access.address, access.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kSetupBytes) return 0;
    link::sim::SimulatedXChanger device;
    insert(device, makeCartridge(data[0], data[1], data[3]));
    device.setEppCapable((data[2] & 1) == 0);

    Access last;
    std::uint64_t lastNow = device.nowUs();
    // Operations are read in pairs, and a last byte without a partner is ignored: 7 input bytes
    // give one pair, at 4 and 5.
    for (std::size_t at = kSetupBytes; at + 1 < size; at += 2) {
        const std::uint8_t op = data[at];
        const std::uint8_t value = data[at + 1];
        if (op < 0xE0) {
            // Mostly the five registers of the port; now and then any address at all.
            const std::uint8_t reg = op & 0x07;
            last.read = (op & 0x08) != 0;
            // Operation 0x09 reads kBase + 1. Operation 0x0D with value 0x12 has register 5, which
            // the port lacks, so it reads address 0x120D instead.
            last.address =
                reg < 5 ? static_cast<std::uint16_t>(link::sim::SimulatedXChanger::kBase + reg)
                        : static_cast<std::uint16_t>(value << 8 | op);
            last.value = value;
            perform(device, last);
        } else if (op < 0xF0) {
            // A burst repeats the last access, as transfer loops do.
            const int count = (op & 0x0F) << 8 | value;
            // The count is 12 bits and the loop includes its end: 0xE1 with 0x02 repeats the
            // access 259 times, and 4096 times is the most.
            for (int i = 0; i <= count; ++i) perform(device, last);
        } else {
            switch (op) {
                case 0xF0:
                    pool().give(device.takeCartridge());
                    break;
                case 0xF1:
                    // One value supplies all three choices: 0x49 gives kind 1 and fault bits 0 and
                    // 3. The shift leaves at most 0x1F, so faults on bits 5 to 7 come only from
                    // the setup bytes.
                    insert(device, makeCartridge(value, value >> 3, value));
                    break;
                case 0xF2:
                    device.unplug();
                    break;
                case 0xF3:
                    device.plugIn();
                    break;
                case 0xF4:
                    device.setEppCapable((value & 1) != 0);
                    break;
                case 0xF5:
                    device.advanceUs(std::uint64_t{value} * 1000);
                    break;
                case 0xF6:
                    device.tickMs();
                    break;
                case 0xF7:
                    device.cartridge().powerUp();
                    break;
                default:
                    break;
            }
        }
        // Checked after each pair, so a burst counts as one step and time may also stand still.
        fuzz::require(device.nowUs() >= lastNow, "the virtual clock never runs back");
        lastNow = device.nowUs();
    }
    // The device ends with this input; its cartridge goes back to the pool first so that a later
    // input can take it.
    pool().give(device.takeCartridge());
    return 0;
}
