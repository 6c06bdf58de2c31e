#include "patching/RomPatches.h"

#include "patching/GameGenie.h"
#include "patching/Ips.h"
#include "patching/PatchStore.h"

namespace talvik::patching {

void ApplyRomPatches(const PatchStore& store, const QString& romKey, QByteArray& data,
                     qsizetype length, Log& log) {
    for (const PatchLink& link : store.enabledLinks()) {
        if (link.romKey.compare(romKey, Qt::CaseInsensitive) != 0) continue;
        const PatchEntry* entry = store.findEntry(link.patchId);
        if (!entry) continue;
        // The image keeps the game's size in the list, so a shorter IPS length is not taken.
        if (entry->isIps())
            ApplyIps(data, entry->code, length, log);
        else
            ApplyGameGenie(data, entry->code, length);
    }
}

}  // namespace talvik::patching
