#pragma once

#include <cstdint>

namespace talvik::play {

// Paces emulated frames to a clock: which frames are due at a moment, from the moment it was
// started. After a stall of more than a few frames (a window dragged, a machine asleep) the lost
// time is let go instead of being raced through.
class FrameClock final {
public:
    static constexpr int kMaxCatchUp = 4;

    explicit FrameClock(double framesPerSecond) : m_framesPerSecond(framesPerSecond) {}

    // Frame 0 is due at `nowNs`.
    void start(std::int64_t nowNs);
    // The frames to run now; they count as run.
    int takeDue(std::int64_t nowNs);
    // When the next frame is due.
    std::int64_t nextDueNs() const;

private:
    std::int64_t dueAt(std::int64_t frame) const;

    double m_framesPerSecond;
    std::int64_t m_startNs = 0;
    std::int64_t m_framesTaken = 0;
};

}  // namespace talvik::play
