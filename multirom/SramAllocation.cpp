#include "multirom/SramAllocation.h"

namespace talvik::multirom {

namespace {

enum class ShareClass { Shared, Own, Neither };

ShareClass ShareClassOf(const SramNeed& need) {
    if (need.share.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
        return ShareClass::Shared;
    if (need.share.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0) return ShareClass::Own;
    // Files added directly have an empty cell; their SRAM is still their own.
    return SramKindOf(need.sramKbit) == SramKind::None ? ShareClass::Neither : ShareClass::Own;
}

int BanksOf(SramKind kind) {
    switch (kind) {
        case SramKind::OneBank:
            return 1;
        case SramKind::FourBanks:
            return 4;
        case SramKind::None:
            break;
    }
    return 0;
}

struct CommonArea {
    bool exists = false;
    bool fourBanks = false;
};

CommonArea CommonAreaOf(const std::vector<SramNeed>& entries) {
    CommonArea area;
    for (const SramNeed& need : entries) {
        if (ShareClassOf(need) != ShareClass::Shared) continue;
        area.exists = true;
        if (SramKindOf(need.sramKbit) == SramKind::FourBanks) area.fourBanks = true;
    }
    return area;
}

}  // namespace

SramKind SramKindOf(const QString& sramKbit) {
    if (sramKbit == QLatin1String("64")) return SramKind::OneBank;
    if (sramKbit == QLatin1String("256")) return SramKind::FourBanks;
    return SramKind::None;
}

SramLayout AllocateSram(const std::vector<SramNeed>& entries) {
    SramLayout layout;
    layout.slots.assign(entries.size(), SramSlot{});
    if (entries.empty()) return layout;

    const CommonArea common = CommonAreaOf(entries);
    const int firstShared = common.fourBanks ? 12 : 15;
    const int lastBank = kSramBanks - 1;
    int next = 0;
    bool tooMuch = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ShareClass share = ShareClassOf(entries[i]);
        const bool own = share == ShareClass::Own;
        if (common.exists && next >= firstShared && (own || next > lastBank)) tooMuch = true;
        SramSlot& slot = layout.slots[i];
        slot.bank = share == ShareClass::Shared ? firstShared : next;
        slot.kind = SramKindOf(entries[i].sramKbit);
        if (own) next += BanksOf(slot.kind);
        if (slot.kind == SramKind::FourBanks && common.exists &&
            (next > firstShared || next > lastBank))
            tooMuch = true;
    }
    layout.accepted = !tooMuch;
    return layout;
}

int SramBanksUsed(const std::vector<SramNeed>& entries) {
    int own = 0;
    for (const SramNeed& need : entries)
        if (ShareClassOf(need) == ShareClass::Own) own += BanksOf(SramKindOf(need.sramKbit));
    // The same common area AllocateSram reserves: a shared game without SRAM of its own (1024
    // kbit) still makes bank 15 exist, and the display must not promise what the build refuses.
    const CommonArea common = CommonAreaOf(entries);
    const int commonBanks = common.exists ? (common.fourBanks ? 4 : 1) : 0;
    return own + commonBanks;
}

}  // namespace talvik::multirom
