// LoadPatchStore on any "patch.dat" (from memory). What was loaded must survive a save and a
// second load.
#include "fuzz/FuzzSupport.h"

#include "patching/PatchStore.h"
#include "patching/PatchStoreFile.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    patching::PatchStore store;
    if (patching::LoadPatchStoreData(store, fuzz::bytesOf(data, size)) !=
        patching::PatchStoreLoad::Loaded)
        return 0;
    store.raiseCounterAboveLoadedIds();
    store.highestNumericId();
    for (const patching::PatchLink& link : store.offeredLinks()) {
        store.findEntry(link.patchId);
        store.enabledIdsFor(link.romKey);
    }
    if (store.entries().empty()) return 0;

    // Saving folds line breaks inside fields into blanks; beyond that the table must come back
    // as it was, patch for patch.
    const QByteArray saved = patching::PatchStoreData(store);
    patching::PatchStore reloaded;
    fuzz::require(patching::LoadPatchStoreData(reloaded, saved) == patching::PatchStoreLoad::Loaded,
                  "a saved store loads");
    fuzz::require(reloaded.entries().size() == store.entries().size(),
                  "a save and load keep every patch");
    for (std::size_t i = 0; i < store.entries().size(); ++i) {
        patching::PatchEntry expected = store.entries()[i];
        for (QString* text : {&expected.id, &expected.description, &expected.kind, &expected.code})
            text->replace(QLatin1Char('\r'), QLatin1Char(' '));
        fuzz::require(reloaded.entries()[i] == expected,
                      "a save and load keep every patch as it was");
    }
    patching::PatchStore again;
    patching::LoadPatchStoreData(again, patching::PatchStoreData(reloaded));
    fuzz::require(again.entries() == reloaded.entries(), "a saved table reads back as saved");
    return 0;
}
