#pragma once

#include "link/sim/ChipTiming.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace talvik::link::sim {

// The byte-load phase of a page write: after the program command the chip latches the bytes of
// one page; the page is the one of the first byte, bytes of other pages are ignored. The load ends
// when no byte follows within kByteLoadWindowUs (the chip may also end it at a read).
template <std::size_t PageSize>
class PageLoad {
public:
    void begin(std::uint64_t nowUs) {
        m_active = true;
        m_count = 0;
        m_lastUs = nowUs;
        m_loaded.fill(false);
    }
    void cancel() { m_active = false; }
    bool active() const { return m_active; }
    bool empty() const { return m_count == 0; }

    void take(std::uint32_t offset, std::uint8_t value, std::uint64_t nowUs) {
        const std::uint32_t base = offset & ~static_cast<std::uint32_t>(PageSize - 1);
        if (m_count == 0) m_base = base;
        if (base != m_base) return;
        const std::uint32_t index = offset - base;
        if (!m_loaded[index]) ++m_count;
        m_loaded[index] = true;
        m_bytes[index] = value;
        m_last = value;
        m_lastUs = nowUs;
    }

    bool windowClosed(std::uint64_t nowUs) const {
        return m_count > 0 && nowUs - m_lastUs > kByteLoadWindowUs;
    }
    // No byte came within the window of the program command.
    bool lapsedEmpty(std::uint64_t nowUs) const {
        return m_count == 0 && nowUs - m_lastUs > kByteLoadWindowUs;
    }
    std::uint64_t windowEndUs() const { return m_lastUs + kByteLoadWindowUs; }

    std::uint32_t base() const { return m_base; }
    std::uint8_t lastByte() const { return m_last; }
    bool loaded(std::size_t index) const { return m_loaded[index]; }
    std::uint8_t byte(std::size_t index) const { return m_bytes[index]; }

private:
    bool m_active = false;
    std::size_t m_count = 0;
    std::uint32_t m_base = 0;
    std::uint8_t m_last = 0;
    std::uint64_t m_lastUs = 0;
    std::array<std::uint8_t, PageSize> m_bytes{};
    std::array<bool, PageSize> m_loaded{};
};

}  // namespace talvik::link::sim
