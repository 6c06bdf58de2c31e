#include "multirom/SramAllocation.h"

#include <algorithm>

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

int SramBanksOfCart(int cartSizeMbit) {
    return cartSizeMbit == 4 ? kSramBanks4Mbit : kSramBanks;
}

int SramLayout::count(SaveLoss loss) const {
    return static_cast<int>(std::count(losses.begin(), losses.end(), loss));
}

SramKind SramKindOf(const QString& sramKbit) {
    if (sramKbit == QLatin1String("64")) return SramKind::OneBank;
    if (sramKbit == QLatin1String("256")) return SramKind::FourBanks;
    return SramKind::None;
}

SramLayout AllocateSram(const std::vector<SramNeed>& entries, int cartBanks) {
    SramLayout layout;
    layout.slots.assign(entries.size(), SramSlot{});
    layout.losses.assign(entries.size(), SaveLoss::None);
    if (entries.empty()) return layout;

    const CommonArea common = CommonAreaOf(entries);
    const int firstShared = cartBanks - (common.fourBanks ? 4 : 1);
    const int lastBank = cartBanks - 1;
    // Own areas must end where the common area begins, or with the cartridge's banks.
    const int ownLimit = common.exists ? firstShared : cartBanks;
    int next = 0;
    bool tooMuch = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ShareClass share = ShareClassOf(entries[i]);
        SramSlot& slot = layout.slots[i];
        slot.kind = SramKindOf(entries[i].sramKbit);
        const int banks = BanksOf(slot.kind);
        const bool own = share == ShareClass::Own;
        // An own game without SRAM of its own ("No" on a 1024 kbit game) takes no bank, so it
        // cannot collide with the common area.
        if (common.exists && next >= firstShared && ((own && banks > 0) || next > lastBank))
            tooMuch = true;
        slot.bank = share == ShareClass::Shared ? firstShared : next;
        if (own) next += banks;
        if (slot.kind == SramKind::FourBanks && common.exists &&
            (next > firstShared || next > lastBank))
            tooMuch = true;
        if (slot.kind == SramKind::None && entries[i].sramKbit.toInt() > 0)
            layout.losses[i] = SaveLoss::NoArea;
        else if (own && banks > 0 && slot.bank + banks > ownLimit)
            layout.losses[i] = SaveLoss::NoRoom;
    }
    layout.accepted = !tooMuch;
    return layout;
}

int SramBanksUsed(const std::vector<SramNeed>& entries) {
    int own = 0;
    for (const SramNeed& need : entries)
        if (ShareClassOf(need) == ShareClass::Own) own += BanksOf(SramKindOf(need.sramKbit));
    // The same common area AllocateSram reserves: a shared game without SRAM of its own (1024
    // kbit) still makes the common bank exist, and the display must not promise what the build
    // refuses.
    const CommonArea common = CommonAreaOf(entries);
    const int commonBanks = common.exists ? (common.fourBanks ? 4 : 1) : 0;
    return own + commonBanks;
}

}  // namespace talvik::multirom
