#pragma once

#include "link/sim/ChipTiming.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::link::sim {

// How kind the simulated X-Changer and its chips are. Typical: every operation takes its
// datasheet's typical time, and what the datasheets leave open is settled in the link's favour.
// Worst case: erases and the W29C040's page writes take their maxima, and the chips hold the link
// to every rule the datasheets give.
enum class TimingProfile : std::uint8_t { Typical, WorstCase };

// The names used in the cartridge folder and on the command line: "typical", "worst".
QString timingName(TimingProfile timing);
std::optional<TimingProfile> timingFromName(const QString& name);
// A port access time in whole microseconds, 1 to kSlowestPortAccessUs.
std::optional<std::uint64_t> parsePortAccessUs(const QString& text);

// What one device and its chips do under a profile; `of` gives the two named ones, and tests
// change single fields.
struct SimProfile {
    std::uint64_t portAccessUs = kPortAccessUs;

    std::uint64_t w29PageWriteUs = kW29PageWriteUs;
    std::uint64_t w29ChipEraseUs = kW29ChipEraseUs;
    // The byte-load window runs from the program command's first byte, and a read does not end
    // the load: the page write starts only when the window has passed.
    bool w29StrictLoad = false;

    std::uint64_t mxPageProgramUs = kMxPageProgramUs;
    std::uint64_t mxSectorEraseUs = kMxSectorEraseUs;

    std::uint64_t j5BufferProgramPerByteUs = kJ5BufferProgramPerByteUs;
    std::uint8_t j5CfiBlockEraseLog2Ms = kJ5CfiBlockEraseLog2Ms;
    std::uint8_t j5CfiBlockEraseMaxLog2 = kJ5CfiBlockEraseMaxLog2;
    bool j5EraseAtMaximum = false;
    // 0x60 must be followed by a valid lock-bit confirm, and while status bits 4 or 5 stand the
    // chip starts no program or erase.
    bool j5StrictCommands = false;

    std::uint64_t mxChipEraseUs() const { return kMxSectors * mxSectorEraseUs; }
    std::uint64_t j5BlockEraseUs() const;

    static SimProfile of(TimingProfile timing, std::uint64_t portAccessUs = kPortAccessUs);
};

}  // namespace talvik::link::sim
