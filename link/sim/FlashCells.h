#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace talvik::link::sim {

// An erase or program operation a chip started on its cells, over [begin, end).
struct CellOperation {
    enum class Kind { Erase, Program };
    Kind kind;
    std::size_t begin;
    std::size_t end;

    bool operator==(const CellOperation&) const = default;
};

// The cell array of a cartridge's ROM or flash chip; `dirty` tells the persistence that the
// contents changed since they were last saved. [changedBegin, changedEnd) covers every cell a
// program operation (or a caller through noteChanged) may have changed since forgetChanges():
// erases only ever set cells back to 0xFF, so a blank chip is blank again once that span is.
// `watch`, when set, sees every operation the chip starts: what a job erased and programmed.
struct FlashCells {
    std::vector<std::uint8_t> bytes;
    bool dirty = false;
    std::size_t changedBegin = 0;
    std::size_t changedEnd = 0;
    std::function<void(const CellOperation&)> watch;

    void noteOperation(CellOperation::Kind kind, std::size_t begin, std::size_t end) {
        if (watch) watch(CellOperation{kind, begin, end});
    }

    void noteChanged(std::size_t begin, std::size_t end) {
        if (begin >= end) return;
        if (changedBegin == changedEnd) {
            changedBegin = begin;
            changedEnd = end;
            return;
        }
        changedBegin = std::min(changedBegin, begin);
        changedEnd = std::max(changedEnd, end);
    }
    void forgetChanges() { changedBegin = changedEnd = 0; }
};

// Programs the cells of one program unit: programming can only clear bits. A spoiled unit
// leaves the first bit it should have cleared set, as a worn cell does.
class CellProgrammer {
public:
    explicit CellProgrammer(bool spoiled) : m_spoiled(spoiled) {}

    void program(std::uint8_t& cell, std::uint8_t value) {
        const auto cleared = static_cast<std::uint8_t>(cell & ~value);
        cell &= value;
        if (m_spoiled && cleared != 0) {
            cell |= static_cast<std::uint8_t>(cleared & (~cleared + 1));
            m_spoiled = false;
        }
    }

private:
    bool m_spoiled;
};

// The two unlock cycles (AA at 5555, 55 at 2AAA) that precede every command of the JEDEC-style
// chips. feed() returns true when `value` is the command byte of a complete sequence.
class JedecUnlock {
public:
    bool feed(std::uint32_t commandAddress, std::uint8_t value) {
        switch (m_step) {
            case 0:
                m_step = (commandAddress == 0x5555 && value == 0xAA) ? 1 : 0;
                return false;
            case 1:
                m_step = (commandAddress == 0x2AAA && value == 0x55) ? 2 : 0;
                return false;
            default:
                m_step = 0;
                return true;
        }
    }
    void reset() { m_step = 0; }
    // No sequence begun: the next byte would be its first.
    bool idle() const { return m_step == 0; }

private:
    int m_step = 0;
};

}  // namespace talvik::link::sim
