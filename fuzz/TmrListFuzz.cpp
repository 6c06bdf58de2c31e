// LoadTmrList on any list file; the ROMs it may name are beside it ("a.gb", "b.gbc", "c.gb").
#include "fuzz/FuzzSupport.h"
#include "fuzz/ListedRoms.h"

#include "multirom/HeadlessComposer.h"
#include "multirom/ListFileHooks.h"
#include "multirom/SramAllocation.h"
#include "multirom/TmrList.h"

using namespace talvik;

// libFuzzer calls this once before the first input, so the three ROMs are written once and only
// list.tmr is rewritten for each run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::writeListedRoms();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("list.tmr"), fuzz::bytesOf(data, size));
    // A named object, so it lasts until the function returns and covers the load.
    const fuzz::InScratchDir here;
    multirom::HeadlessComposer composer;
    multirom::MultiRomList& list = composer.list();
    multirom::ListFileHooks hooks;
    multirom::LoadTmrList(path, list, hooks);
    fuzz::require(list.count() <= multirom::MultiRomList::kMaxEntries,
                  "a loaded list holds at most the list's entries");
    // The load's result is not looked at: whatever the list now holds goes through these
    // calculations.
    multirom::AllocateSram(list.sramNeeds());
    list.totalBytes();
    multirom::TmrListText(list.entries(), list.patches());
    return 0;
}
