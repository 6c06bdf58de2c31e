#include "link/sim/SimProfile.h"

namespace talvik::link::sim {

QString timingName(TimingProfile timing) {
    return timing == TimingProfile::WorstCase ? QStringLiteral("worst") : QStringLiteral("typical");
}

std::optional<TimingProfile> timingFromName(const QString& name) {
    if (name == QLatin1String("typical")) return TimingProfile::Typical;
    if (name == QLatin1String("worst")) return TimingProfile::WorstCase;
    return std::nullopt;
}

std::optional<std::uint64_t> parsePortAccessUs(const QString& text) {
    bool ok = false;
    const uint us = text.toUInt(&ok);
    if (!ok || us < 1 || us > kSlowestPortAccessUs) return std::nullopt;
    return us;
}

std::uint64_t SimProfile::j5BlockEraseUs() const {
    const unsigned log2Ms = j5CfiBlockEraseLog2Ms + (j5EraseAtMaximum ? j5CfiBlockEraseMaxLog2 : 0);
    return (std::uint64_t{1} << log2Ms) * 1000;
}

SimProfile SimProfile::of(TimingProfile timing, std::uint64_t portAccessUs) {
    SimProfile profile;
    profile.portAccessUs = portAccessUs;
    // Page programs other than the W29C040's stay typical: no maximum is known for the
    // MX29F1610, and the writers wait for a 28F640J5 buffer a thousand times its CFI maximum.
    // Nor does any writer erase a W29C040.
    if (timing == TimingProfile::WorstCase) {
        profile.w29PageWriteUs = kW29PageWriteMaxUs;
        profile.w29StrictLoad = true;
        profile.mxSectorEraseUs = kMxSectorEraseMaxUs;
        profile.j5EraseAtMaximum = true;
        profile.j5StrictCommands = true;
    }
    return profile;
}

}  // namespace talvik::link::sim
