/*
 * Feeds a FrameClock made-up nanosecond times, so pacing is checked without waiting. start() sets
 * when frame 0 is due, takeDue() hands out the frames that came due since the last call, and
 * nextDueNs() tells when the next one is.
 */
#include "play/FrameClock.h"
#include "play/GameBoy.h"

#include <gtest/gtest.h>

namespace talvik::play {
namespace {

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kSecond = 1000 * kMs;

TEST(FrameClock, RunsTheConsolesRateWhateverTheTickInterval) {
    for (const std::int64_t tick : {1 * kMs, 4 * kMs, 16 * kMs, 50 * kMs}) {
        FrameClock clock(GameBoy::kFramesPerSecond);
        clock.start(0);
        std::int64_t frames = 0;
        int most = 0;
        // Each tick length divides 10 s, so every run ends with a call at exactly 10 s and can
        // expect the same total.
        for (std::int64_t now = 0; now <= 10 * kSecond; now += tick) {
            const int due = clock.takeDue(now);
            frames += due;
            most = std::max(most, due);
        }
        // Frame 0 is due at the start, frame 597 at 9.995 s.
        EXPECT_EQ(frames, 598) << "ticks of " << tick / kMs << " ms";
        // The tick's worth at 60 frames a second, rounded up, plus one: 16 ms allows 2, 50 ms
        // allows 4.
        EXPECT_LE(most, (tick * 60 + kSecond - 1) / kSecond + 1) << "ticks of " << tick / kMs;
    }
}

TEST(FrameClock, TellsWhenTheNextFrameIsDue) {
    FrameClock clock(GameBoy::kFramesPerSecond);
    clock.start(5 * kSecond);
    EXPECT_EQ(clock.takeDue(5 * kSecond - 1), 0) << "nothing before the start";
    EXPECT_EQ(clock.takeDue(5 * kSecond), 1);
    const std::int64_t next = clock.nextDueNs();
    EXPECT_EQ(next, 5 * kSecond + 16742706) << "70224 clocks of 4194304 a second";
    EXPECT_EQ(clock.takeDue(next - 1), 0);
    EXPECT_EQ(clock.takeDue(next), 1);
}

TEST(FrameClock, LetsALongStallGoInsteadOfRacingThroughIt) {
    FrameClock clock(GameBoy::kFramesPerSecond);
    clock.start(0);
    EXPECT_EQ(clock.takeDue(0), 1);
    EXPECT_EQ(clock.takeDue(3 * kSecond), 1) << "three seconds lost, one frame shown";
    EXPECT_EQ(clock.takeDue(3 * kSecond + 10 * kMs), 0);
    // Counted from 3 s, frames now fall at 16.74, 33.49, 50.23 and 66.97 ms, so the call at 67 ms
    // below takes three.
    EXPECT_EQ(clock.takeDue(3 * kSecond + 17 * kMs), 1) << "paced again from the stall on";
    // A short hiccup is made up for.
    EXPECT_EQ(clock.takeDue(3 * kSecond + 17 * kMs + 50 * kMs), 3);
}

}  // namespace
}  // namespace talvik::play
