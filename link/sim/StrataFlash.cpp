#include "link/sim/StrataFlash.h"

#include <algorithm>

namespace talvik::link::sim {

namespace {

constexpr std::uint8_t kReady = 0x80;
constexpr std::uint8_t kEraseError = 0x20;
constexpr std::uint8_t kProgramError = 0x10;

// Common Flash Interface table of a 64 Mbit, x8/x16 chip with one erase region of 64 blocks of
// 128 KB and a 32-byte write buffer, from query offset 0x10 on. Times are powers of two: typical
// 2^N us for a byte and a full buffer, 2^N ms for a block erase; maxima 2^M times the typical.
// The block erase entries (0x21, 0x25) are the profile's; the chip erases in those times.
constexpr std::uint32_t kCfiBlockErase = 0x21;
constexpr std::uint32_t kCfiBlockEraseMax = 0x25;
constexpr std::array<std::uint8_t, 0x31 - 0x10> kCfi = {
    'Q',  'R',  'Y',         // 0x10 query string
    0x01, 0x00, 0x31, 0x00,  // 0x13 primary command set, its extended table
    0x00, 0x00, 0x00, 0x00,  // 0x17 no alternate command set
    0x45, 0x55, 0x00, 0x00,  // 0x1B Vcc 4.5-5.5 V, no Vpp
    0x07, 0x07, 0x00, 0x00,  // 0x1F typical times: byte, buffer, (block erase), no chip erase
    0x04, 0x04, 0x00, 0x00,  // 0x23 maximum factors: byte, buffer, (block erase), none
    0x17,                    // 0x27 device size 2^23 bytes
    0x02, 0x00,              // 0x28 x8/x16 interface
    0x05, 0x00,              // 0x2A write buffer 2^5 bytes
    0x01,                    // 0x2C one erase region
    0x3F, 0x00, 0x00, 0x02,  // 0x2D 64 blocks of 0x200 x 256 bytes
};

}  // namespace

std::uint8_t StrataFlash::queryByte(std::uint32_t index) const {
    if (index == 0) return kMakerId;
    if (index == 1) return kDeviceId;
    if (index == kCfiBlockErase) return m_profile.j5CfiBlockEraseLog2Ms;
    if (index == kCfiBlockEraseMax) return m_profile.j5CfiBlockEraseMaxLog2;
    if (index >= 0x10 && index < 0x10 + kCfi.size()) return kCfi[index - 0x10];
    return 0x00;
}

void StrataFlash::settle(std::uint64_t nowUs) {
    if (m_busy && !m_faults.neverReady && nowUs >= m_busyUntilUs) m_busy = false;
}

void StrataFlash::startOperation(std::uint64_t nowUs, std::uint64_t durationUs) {
    const bool failing = m_faults.takeErrorOperation();
    m_busyErrors = failing ? (m_faults.busyErrorBits & 0x30) : 0;
    if (failing) m_statusErrors |= m_faults.endErrorBits & 0x30;
    m_busy = true;
    m_busyUntilUs = nowUs + durationUs + m_faults.extraBusyUs;
    m_cells.dirty = true;
    m_state = State::ReadStatus;
}

void StrataFlash::commandSequenceError() {
    m_statusErrors |= kEraseError | kProgramError;
    m_state = State::ReadStatus;
}

bool StrataFlash::refusesOperations() const {
    return m_profile.j5StrictCommands && (m_statusErrors & (kEraseError | kProgramError)) != 0;
}

std::uint8_t StrataFlash::status() const {
    if (m_busy) return m_busyErrors | m_statusErrors;
    return kReady | m_statusErrors;
}

std::uint8_t StrataFlash::read(std::uint32_t offset, std::uint64_t nowUs) {
    settle(nowUs);
    switch (m_state) {
        case State::BufferRequested:
            return m_busy ? 0x00 : kReady;
        case State::ReadIdentifier: {
            const std::uint32_t index = (offset >> 1) & (kBlockSize / 2 - 1);
            return index == 0 ? kMakerId : index == 1 ? kDeviceId : 0x00;
        }
        case State::Query:
            return queryByte((offset >> 1) & 0xFF);
        case State::ReadArray:
            if (!m_busy) return m_cells.bytes[offset];
            return status();
        default:
            return status();
    }
}

void StrataFlash::write(std::uint32_t offset, std::uint8_t value, std::uint64_t nowUs) {
    settle(nowUs);
    switch (m_state) {
        case State::BufferRequested:
            if (value == 0xE8) return;  // the request repeated while the buffer is not free
            if (m_busy) return;
            if (value >= kBufferSize) {
                commandSequenceError();
                return;
            }
            m_bufferCount = value + 1u;
            m_bufferFill = 0;
            m_state = State::BufferData;
            return;
        case State::BufferData:
            m_bufferOffsets[m_bufferFill] = offset;
            m_bufferValues[m_bufferFill] = value;
            if (++m_bufferFill == m_bufferCount) m_state = State::BufferConfirm;
            return;
        case State::BufferConfirm:
            confirmBuffer(value, nowUs);
            return;
        case State::EraseConfirm:
            if (value != 0xD0) {
                commandSequenceError();
                return;
            }
            if (refusesOperations()) {
                m_state = State::ReadStatus;
                return;
            }
            {
                const std::uint32_t block = offset & ~(kBlockSize - 1);
                std::fill_n(m_cells.bytes.begin() + block, kBlockSize, std::uint8_t{0xFF});
                m_cells.noteOperation(CellOperation::Kind::Erase, block, block + kBlockSize);
            }
            startOperation(nowUs, m_profile.j5BlockEraseUs());
            return;
        case State::LockConfirm:
            if (value == 0x01 || value == 0xD0 || value == 0xF1)
                m_state = State::ReadStatus;
            else
                commandSequenceError();
            return;
        default:
            break;
    }
    if (m_busy) {
        // While the state machine works it takes only a status read or a new buffer request.
        if (value == 0x70) m_state = State::ReadStatus;
        if (value == 0xE8) {
            m_bufferStart = offset;
            m_state = State::BufferRequested;
        }
        return;
    }
    command(offset, value);
}

void StrataFlash::command(std::uint32_t offset, std::uint8_t value) {
    switch (value) {
        case 0xFF:
            m_state = State::ReadArray;
            break;
        case 0x70:
            m_state = State::ReadStatus;
            break;
        case 0x50:
            m_statusErrors = 0;
            break;
        case 0x90:
            m_state = State::ReadIdentifier;
            break;
        case 0x98:
            m_state = State::Query;
            break;
        case 0x20:
            m_state = State::EraseConfirm;
            break;
        case 0x60:
            if (m_profile.j5StrictCommands) m_state = State::LockConfirm;
            break;
        case 0xE8:
            m_bufferStart = offset;
            m_state = State::BufferRequested;
            break;
        default:
            break;
    }
}

void StrataFlash::confirmBuffer(std::uint8_t value, std::uint64_t nowUs) {
    const std::uint32_t block = m_bufferStart & ~(kBlockSize - 1);
    const bool sameBlock =
        std::all_of(m_bufferOffsets.begin(), m_bufferOffsets.begin() + m_bufferCount,
                    [block](std::uint32_t o) { return (o & ~(kBlockSize - 1)) == block; });
    if (value != 0xD0 || !sameBlock) {
        commandSequenceError();
        return;
    }
    if (refusesOperations()) {
        m_state = State::ReadStatus;
        return;
    }
    CellProgrammer programmer(m_faults.takeBadProgram());
    for (std::uint32_t i = 0; i < m_bufferCount; ++i) {
        const std::uint32_t offset = m_bufferOffsets[i];
        programmer.program(m_cells.bytes[offset], m_bufferValues[i]);
        m_cells.noteChanged(offset, offset + 1);
    }
    const auto [lowest, highest] =
        std::minmax_element(m_bufferOffsets.begin(), m_bufferOffsets.begin() + m_bufferCount);
    m_cells.noteOperation(CellOperation::Kind::Program, *lowest, *highest + 1);
    startOperation(nowUs, m_profile.j5BufferProgramPerByteUs * m_bufferCount);
}

}  // namespace talvik::link::sim
