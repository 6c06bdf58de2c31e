/*
 * Simulates a page-written flash chip on the clock its callers pass in, without any timer. Both
 * read() and write() first call settle(), which carries out whatever the time since the last call
 * has brought about. Writes go either into the open page load or through the unlock sequence to
 * command(), which opens that load. The times passed must not run backwards, since the gaps
 * between them are computed unsigned.
 */
#include "link/sim/W29C040.h"

#include <algorithm>

namespace talvik::link::sim {

void W29C040::settle(std::uint64_t nowUs) {
    if (m_load.active()) {
        if (m_load.windowClosed(nowUs))
            startPageWrite(m_load.windowEndUs());
        else if (m_profile.w29StrictLoad && m_load.lapsedEmpty(nowUs))
            m_load.cancel();
    }
    if (m_busy && !stuck() && nowUs >= m_busyUntilUs) m_busy = false;
}

void W29C040::startPageWrite(std::uint64_t startUs) {
    // The base address and bytes are still taken from m_load below, so cancel() has to leave them
    // in place.
    m_load.cancel();
    CellProgrammer programmer(m_faults.takeBadProgram());
    std::uint8_t* page = m_cells.bytes.data() + m_load.base();
    for (std::uint32_t i = 0; i < kPageSize; ++i) {
        page[i] = 0xFF;
        if (m_load.loaded(i)) programmer.program(page[i], m_load.byte(i));
    }
    m_cells.noteChanged(m_load.base(), m_load.base() + kPageSize);
    m_cells.noteOperation(CellOperation::Kind::Program, m_load.base(), m_load.base() + kPageSize);
    m_cells.dirty = true;
    m_lastWritten = m_load.lastByte();
    m_busy = true;
    m_busyUntilUs = startUs + m_profile.w29PageWriteUs + m_faults.extraBusyUs;
}

std::uint8_t W29C040::read(std::uint32_t offset, std::uint64_t nowUs) {
    settle(nowUs);
    if (m_load.active() && !m_profile.w29StrictLoad) {
        // A read ends the byte-load period at once.
        if (m_load.empty())
            m_load.cancel();
        else
            startPageWrite(nowUs);
    }
    if (m_busy) {
        // While busy, bit 7 is the complement of the last byte's and bit 6 flips with each read,
        // so two successive reads that agree in bit 6 show that the chip is done. After a last
        // byte of 0x80, reads alternate between 0x40 and 0x00.
        m_toggle ^= 0x40;
        return static_cast<std::uint8_t>((~m_lastWritten & 0x80) | m_toggle);
    }
    if (m_idMode) return (offset & 1) ? kDeviceId : kMakerId;
    return m_cells.bytes[offset];
}

void W29C040::write(std::uint32_t offset, std::uint8_t value, std::uint64_t nowUs) {
    settle(nowUs);
    if (m_busy) return;
    if (m_load.active()) {
        m_load.take(offset, value, nowUs);
        return;
    }
    const std::uint32_t commandAddress = offset & 0x7FFF;
    // Must come before feed(), because the sequence is asked whether it is idle before this byte
    // advances it.
    noteCommandByte(nowUs);
    if (!m_unlock.feed(commandAddress, value)) return;
    if (commandAddress != 0x5555) {
        m_extendedArmed = false;
        return;
    }
    command(value, nowUs);
}

void W29C040::noteCommandByte(std::uint64_t nowUs) {
    const bool inWindow = nowUs - m_lastCommandByteUs <= kByteLoadWindowUs;
    // The first byte of a sequence has no predecessor to be late after, so it sets the flag again;
    // one late byte clears it for the rest of the sequence.
    m_commandInWindow = m_unlock.idle() || (m_commandInWindow && inWindow);
    m_lastCommandByteUs = nowUs;
}

void W29C040::command(std::uint8_t value, std::uint64_t nowUs) {
    // The arming lasts for one command only: 0x80 followed by 0x10 erases the chip, while 0x10
    // alone does nothing.
    const bool extended = m_extendedArmed;
    m_extendedArmed = false;
    switch (value) {
        case 0xA0:
            // The program command's bytes are loaded like data: one too late and the chip
            // takes none of them.
            if (!extended && (m_commandInWindow || !m_profile.w29StrictLoad)) m_load.begin(nowUs);
            break;
        case 0x80:
            m_extendedArmed = true;
            break;
        case 0x10:
            if (!extended) break;
            // The cells change at once; only the time is simulated, with reads giving status until
            // it has passed.
            std::fill(m_cells.bytes.begin(), m_cells.bytes.end(), std::uint8_t{0xFF});
            m_cells.noteOperation(CellOperation::Kind::Erase, 0, m_cells.bytes.size());
            m_cells.dirty = true;
            m_busy = true;
            m_busyUntilUs = nowUs + m_profile.w29ChipEraseUs + m_faults.extraBusyUs;
            break;
        case 0x60:
            if (extended) m_idMode = true;
            break;
        case 0xF0:
            m_idMode = false;
            break;
        default:
            break;
    }
}

}  // namespace talvik::link::sim
