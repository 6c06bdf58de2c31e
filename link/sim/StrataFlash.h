#pragma once

#include "link/sim/ChipFaults.h"
#include "link/sim/FlashCells.h"
#include "link/sim/SimProfile.h"

#include <array>
#include <cstdint>

namespace talvik::link::sim {

// Intel 28F640J5 StrataFlash, 8 M x 8 in 64 blocks of 128 KB. The Intel command set: read array
// (0xFF), read status (0x70), clear status (0x50), read identifier (0x90), CFI query (0x98), block
// erase (0x20, 0xD0), write to buffer (0xE8, count - 1, up to 32 bytes, 0xD0) and the lock-bit
// commands (0x60, then 0x01, 0xD0 or 0xF1; the lock bits themselves are not kept). Status bit 7
// is ready, bit 5 an erase error, bit 4 a program error; the error bits stay until clear status.
class StrataFlash final {
public:
    static constexpr std::uint32_t kSize = 8 * 1024 * 1024;
    static constexpr std::uint32_t kBlockSize = 128 * 1024;
    static constexpr std::uint32_t kBufferSize = 32;
    static constexpr std::uint8_t kMakerId = 0x89;
    static constexpr std::uint8_t kDeviceId = 0x15;

    StrataFlash(FlashCells& cells, ChipFaults& faults, const SimProfile& profile)
        : m_cells(cells), m_faults(faults), m_profile(profile) {}

    std::uint8_t read(std::uint32_t offset, std::uint64_t nowUs);
    void write(std::uint32_t offset, std::uint8_t value, std::uint64_t nowUs);

    // The CFI query table by query offset (the byte at byte address 2k is entry k).
    std::uint8_t queryByte(std::uint32_t index) const;

private:
    enum class State {
        ReadArray,
        ReadStatus,
        ReadIdentifier,
        Query,
        BufferRequested,  // 0xE8 seen: reads give the buffer status, the next write is the count
        BufferData,
        BufferConfirm,
        EraseConfirm,
        LockConfirm,  // 0x60 seen: the next write must be a lock-bit confirm
    };

    void settle(std::uint64_t nowUs);
    void startOperation(std::uint64_t nowUs, std::uint64_t durationUs);
    void commandSequenceError();
    // With the strict command set, error bits left standing keep the chip from starting anything.
    bool refusesOperations() const;
    void command(std::uint32_t offset, std::uint8_t value);
    void confirmBuffer(std::uint8_t value, std::uint64_t nowUs);
    std::uint8_t status() const;

    FlashCells& m_cells;
    ChipFaults& m_faults;
    const SimProfile& m_profile;
    State m_state = State::ReadArray;
    bool m_busy = false;
    std::uint64_t m_busyUntilUs = 0;
    std::uint8_t m_statusErrors = 0;
    std::uint8_t m_busyErrors = 0;
    std::uint32_t m_bufferStart = 0;
    std::uint32_t m_bufferCount = 0;
    std::uint32_t m_bufferFill = 0;
    std::array<std::uint32_t, kBufferSize> m_bufferOffsets{};
    std::array<std::uint8_t, kBufferSize> m_bufferValues{};
};

}  // namespace talvik::link::sim
