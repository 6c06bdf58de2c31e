#pragma once

// Code built with AddressSanitizer runs several times slower, and CI runs it on two cores beside
// other tests: a bound on wall-clock time is widened there instead of failing on a busy machine.
namespace talvik::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kWallClockAllowance = 8.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr double kWallClockAllowance = 8.0;
#else
inline constexpr double kWallClockAllowance = 1.0;
#endif
#else
inline constexpr double kWallClockAllowance = 1.0;
#endif

}  // namespace talvik::test
