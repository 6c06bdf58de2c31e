/*
 * Simulates the flash chip without a timer: each read and write brings the current time, and
 * settle() first finishes whatever should have ended by then. Writes go to the page load while one
 * is open, otherwise through the unlock detector to command(). Cells change the moment an
 * operation starts; the busy time only delays the ready status and blocks writes. Times must not
 * run backwards, as the load window is an unsigned difference.
 */
#include "link/sim/Mx29F1610.h"

#include <algorithm>

namespace talvik::link::sim {

// The load comes first because its program starts at the window's end, not now. With the last byte
// at 1000 us and a 3000 us program, the window ends at 1200 and the chip is ready at 4200, so one
// call at 5000 does both steps.
void Mx29F1610::settle(std::uint64_t nowUs) {
    if (m_load.active() && m_load.windowClosed(nowUs)) startPageProgram(m_load.windowEndUs());
    if (m_busy && !m_faults.neverReady && nowUs >= m_busyUntilUs) m_busy = false;
}

void Mx29F1610::startOperation(std::uint64_t startUs, std::uint64_t durationUs) {
    const bool failing = m_faults.takeErrorOperation();
    m_busyErrors = failing ? (m_faults.busyErrorBits & 0x30) : 0;
    m_errors = failing ? (m_faults.endErrorBits & 0x30) : 0;
    m_mode = ReadMode::Status;
    m_busy = true;
    m_busyUntilUs = startUs + durationUs + m_faults.extraBusyUs;
    m_cells.dirty = true;
}

void Mx29F1610::startPageProgram(std::uint64_t startUs) {
    // Only clears the active flag; the base and the latched bytes stay readable below. The load
    // must hold a byte, or its base would be an old one.
    m_load.cancel();
    CellProgrammer programmer(m_faults.takeBadProgram());
    std::uint8_t* page = m_cells.bytes.data() + m_load.base();
    for (std::uint32_t i = 0; i < kPageSize; ++i)
        if (m_load.loaded(i)) programmer.program(page[i], m_load.byte(i));
    m_cells.noteChanged(m_load.base(), m_load.base() + kPageSize);
    m_cells.noteOperation(CellOperation::Kind::Program, m_load.base(), m_load.base() + kPageSize);
    startOperation(startUs, m_profile.mxPageProgramUs);
}

void Mx29F1610::erase(std::uint32_t begin, std::uint32_t size, std::uint64_t nowUs,
                      std::uint64_t us) {
    std::fill_n(m_cells.bytes.begin() + begin, size, std::uint8_t{0xFF});
    m_cells.noteOperation(CellOperation::Kind::Erase, begin, begin + size);
    startOperation(nowUs, us);
}

// While busy, bit 7 is clear. Once done, an end error of 0x10 gives 0x90.
std::uint8_t Mx29F1610::status() const {
    return m_busy ? m_busyErrors : static_cast<std::uint8_t>(0x80 | m_errors);
}

std::uint8_t Mx29F1610::read(std::uint32_t offset, std::uint64_t nowUs) {
    settle(nowUs);
    // A read ends the load early. An empty one is dropped; otherwise programming starts now and
    // this same read already returns the status.
    if (m_load.active()) {
        if (m_load.empty())
            m_load.cancel();
        else
            startPageProgram(nowUs);
    }
    switch (m_mode) {
        case ReadMode::Status:
            return status();
        case ReadMode::Identifier:
            // The pattern repeats every four bytes: C2 00 F1 00.
            if (offset & 1) return 0x00;
            return (offset & 2) ? kDeviceId : kMakerId;
        case ReadMode::Array:
            break;
    }
    return m_cells.bytes[offset];
}

void Mx29F1610::write(std::uint32_t offset, std::uint8_t value, std::uint64_t nowUs) {
    settle(nowUs);
    // Even a reset is ignored while an operation runs.
    if (m_busy) return;
    if (m_load.active()) {
        m_load.take(offset, value, nowUs);
        return;
    }
    // Byte address 0xAAAA becomes 0x5555, and 0x5554 becomes 0x2AAA.
    const std::uint32_t commandAddress = (offset >> 1) & 0x7FFF;
    if (m_unlock.feed(commandAddress, value)) {
        command(offset, commandAddress, value, nowUs);
    } else if (value == 0xF0) {
        // The single-cycle reset.
        m_unlock.reset();
        m_mode = ReadMode::Array;
        m_errors = 0;
    }
}

void Mx29F1610::command(std::uint32_t offset, std::uint32_t commandAddress, std::uint8_t value,
                        std::uint64_t nowUs) {
    // An erase takes two full sequences, 80 and then 30 or 10. The flag lasts for one command
    // only, so any other command in between disarms it.
    const bool extended = m_extendedArmed;
    m_extendedArmed = false;
    // Sector erase takes its sector address in the last cycle; everything else goes to 5555.
    if (extended && value == 0x30) {
        erase(offset & ~(kSectorSize - 1), kSectorSize, nowUs, m_profile.mxSectorEraseUs);
        return;
    }
    if (commandAddress != 0x5555) return;
    switch (value) {
        case 0xA0:
            if (!extended) m_load.begin(nowUs);
            break;
        case 0x80:
            m_extendedArmed = true;
            break;
        case 0x10:
            if (extended) erase(0, kSize, nowUs, m_profile.mxChipEraseUs());
            break;
        case 0x90:
            m_mode = ReadMode::Identifier;
            break;
        case 0x70:
            m_mode = ReadMode::Status;
            break;
        case 0xF0:
            m_mode = ReadMode::Array;
            m_errors = 0;
            break;
        default:
            break;
    }
}

}  // namespace talvik::link::sim
