/*
 * Checks how ThrottledEventPump thins out the calls to the pump it wraps. The clock is advanced by
 * hand, so no test waits in real time, and CountingPump can advance that same clock to act as a
 * pump that takes a while. The interval is 10 ms throughout.
 */
#include "app/EventPump.h"
#include "app/TickSource.h"

#include <gtest/gtest.h>

using namespace talvik;

namespace {

class CountingPump final : public EventPump {
public:
    explicit CountingPump(ManualTickSource& ticks, std::uint32_t costMs = 0)
        : m_ticks(ticks), m_costMs(costMs) {}
    void pumpEvents() override {
        ++calls;
        m_ticks.advance(m_costMs);
    }
    int calls = 0;

private:
    ManualTickSource& m_ticks;
    std::uint32_t m_costMs;
};

}  // namespace

TEST(ThrottledEventPump, PassesOnTheFirstPumpAndThenOncePerInterval) {
    ManualTickSource ticks(1000);
    CountingPump inner(ticks);
    ThrottledEventPump pump(inner, ticks, 10);
    pump.pumpEvents();
    EXPECT_EQ(inner.calls, 1);
    // A writer's loop: a million calls over 95 ms pump ten times more, not a million.
    for (int ms = 0; ms < 95; ++ms) {
        for (int i = 0; i < 10000; ++i) pump.pumpEvents();
        ticks.advance(1);
    }
    // The first pump is at tick 1000. The loop calls at ticks 1000 to 1094 and gets through at
    // 1010, 1020 and so on up to 1090, nine times.
    EXPECT_EQ(inner.calls, 1 + 9);
}

TEST(ThrottledEventPump, IntervalCountsFromTheEndOfTheLastPump) {
    ManualTickSource ticks;
    CountingPump inner(ticks, 25);  // a repaint that takes 25 ms
    ThrottledEventPump pump(inner, ticks, 10);
    pump.pumpEvents();
    // The first pump ends at tick 25, so 34 is too early and 35 is due. Counted from its start at
    // 0, the call at 34 would already pass.
    ticks.advance(9);
    pump.pumpEvents();
    EXPECT_EQ(inner.calls, 1);
    ticks.advance(1);
    pump.pumpEvents();
    EXPECT_EQ(inner.calls, 2);
}

TEST(ThrottledEventPump, KeepsPumpingWhenTheTickCounterWraps) {
    ManualTickSource ticks(0xFFFFFFF0u);
    CountingPump inner(ticks);
    ThrottledEventPump pump(inner, ticks, 10);
    pump.pumpEvents();
    // The counter goes from 0xFFFFFFF0 to 0x10. The unsigned difference is still 32, while
    // comparing the plain values would hold the pump back.
    ticks.advance(0x20);  // past zero
    pump.pumpEvents();
    EXPECT_EQ(inner.calls, 2);
}

TEST(ThrottledEventPump, PumpsNowWhenAskedAndCountsTheIntervalFromThere) {
    ManualTickSource ticks;
    CountingPump inner(ticks);
    ThrottledEventPump pump(inner, ticks, 10);
    pump.pumpEvents();
    ticks.advance(3);
    pump.pumpEventsNow();
    EXPECT_EQ(inner.calls, 2);
    // Tick 12 is 12 ms after the first pump but only 9 after the forced one at 3, so it is held
    // back; 13 passes.
    ticks.advance(9);
    pump.pumpEvents();
    EXPECT_EQ(inner.calls, 2);
    ticks.advance(1);
    pump.pumpEvents();
    EXPECT_EQ(inner.calls, 3);
}
