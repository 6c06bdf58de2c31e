#pragma once

#include <cstdint>

namespace talvik::link::sim {

// Faults a test can inject into the flash chip of a simulated cartridge. Counters take a
// negative value for "every time" and count down otherwise.
struct ChipFaults {
    // Program units (pages, write buffers) that leave one bit unprogrammed, so they never verify.
    int badProgramUnits = 0;
    // Status error bits (0x10, 0x20) reported while an operation runs, and left standing in the
    // status once it has ended (until a reset or clear-status command), for that many operations.
    std::uint8_t busyErrorBits = 0;
    std::uint8_t endErrorBits = 0;
    int errorOperations = -1;
    // Added to the duration of every program and erase, so that a writer's first status read
    // can land while the chip still works.
    std::uint64_t extraBusyUs = 0;
    // The W29C040's DQ6 keeps toggling: its page writes never end.
    bool toggleNeverSettles = false;
    // Operations that have started never end, and the write buffer never becomes available.
    bool neverReady = false;
    // Bytes written into the cartridge's SRAM keep their old value, as with a worn-out chip.
    bool sramWritesLost = false;

    bool takeBadProgram() { return take(badProgramUnits); }
    bool takeErrorOperation() {
        return (busyErrorBits | endErrorBits) != 0 && take(errorOperations);
    }

private:
    static bool take(int& counter) {
        if (counter == 0) return false;
        if (counter > 0) --counter;
        return true;
    }
};

}  // namespace talvik::link::sim
