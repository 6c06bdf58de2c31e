/*
 * Counts milliseconds on the steady clock from the first call onwards; the 32-bit result wraps
 * after about 49.7 days.
 */
#include "app/TickSource.h"

#include <chrono>

namespace talvik {

std::uint32_t SteadyTickSource::nowMs() {
    static const auto origin = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - origin;
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace talvik
