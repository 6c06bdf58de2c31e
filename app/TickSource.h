#pragma once

#include <cstdint>

namespace talvik {

// A millisecond tick counter that wraps at 32 bits, like the one the log stamps and the port
// waits are measured with. The device simulator supplies a virtual one.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual std::uint32_t nowMs() = 0;
};

// Monotonic wall-clock ticks since the first use in this process.
class SteadyTickSource final : public TickSource {
public:
    std::uint32_t nowMs() override;
};

// A clock that moves only when told to; for tests.
class ManualTickSource final : public TickSource {
public:
    explicit ManualTickSource(std::uint32_t start = 0) : m_now(start) {}
    std::uint32_t nowMs() override { return m_now; }
    void advance(std::uint32_t ms) { m_now += ms; }
    void set(std::uint32_t ms) { m_now = ms; }

private:
    std::uint32_t m_now;
};

}  // namespace talvik
