/*
 * Gives the program's name and the version that TALVIK_VERSION supplies.
 */
#pragma once

namespace talvik {

inline constexpr const char* kProgramName = "TALVIK";
inline constexpr const char* kVersion = TALVIK_VERSION;

}  // namespace talvik
