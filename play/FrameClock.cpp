#include "play/FrameClock.h"

#include <cmath>

namespace talvik::play {

namespace {
constexpr double kNsPerSecond = 1e9;
}

void FrameClock::start(std::int64_t nowNs) {
    m_startNs = nowNs;
    m_framesTaken = 0;
}

std::int64_t FrameClock::dueAt(std::int64_t frame) const {
    return m_startNs + std::int64_t(std::llround(double(frame) * kNsPerSecond / m_framesPerSecond));
}

int FrameClock::takeDue(std::int64_t nowNs) {
    if (nowNs < m_startNs) return 0;
    // Frames 0 .. due - 1 are due; the estimate is settled against dueAt(), by which
    // nextDueNs() tells the time, so that waking at that time always finds its frame.
    std::int64_t due =
        std::int64_t(std::floor(double(nowNs - m_startNs) * m_framesPerSecond / kNsPerSecond)) + 1;
    if (dueAt(due) <= nowNs) ++due;
    if (dueAt(due - 1) > nowNs) --due;
    const std::int64_t behind = due - m_framesTaken;
    if (behind <= 0) return 0;
    if (behind > kMaxCatchUp) {
        // One frame now, and the next one a frame's time later.
        start(nowNs);
        m_framesTaken = 1;
        return 1;
    }
    m_framesTaken = due;
    return int(behind);
}

std::int64_t FrameClock::nextDueNs() const {
    return dueAt(m_framesTaken);
}

}  // namespace talvik::play
