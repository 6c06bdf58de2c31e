// LoadPatchStore on any "patch.dat". What was loaded must survive a save and a second load.
#include "fuzz/FuzzSupport.h"

#include "patching/PatchStore.h"
#include "patching/PatchStoreFile.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("patch.dat"), fuzz::bytesOf(data, size));
    patching::PatchStore store;
    if (patching::LoadPatchStore(store, path) != patching::PatchStoreLoad::Loaded) return 0;
    store.raiseCounterAboveLoadedIds();
    store.highestNumericId();
    for (const patching::PatchLink& link : store.offeredLinks()) {
        store.findEntry(link.patchId);
        store.enabledIdsFor(link.romKey);
    }
    if (store.entries().empty()) return 0;

    // Saving folds line breaks inside fields into blanks; beyond that the table must come back
    // as it was, patch for patch.
    const QString savedPath = fuzz::scratchDir() + QStringLiteral("/saved.dat");
    fuzz::require(patching::SavePatchStore(store, savedPath), "the store saves");
    patching::PatchStore reloaded;
    fuzz::require(patching::LoadPatchStore(reloaded, savedPath) == patching::PatchStoreLoad::Loaded,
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
    fuzz::require(patching::SavePatchStore(reloaded, savedPath), "the reloaded store saves");
    patching::PatchStore again;
    patching::LoadPatchStore(again, savedPath);
    fuzz::require(again.entries() == reloaded.entries(), "a saved table reads back as saved");
    return 0;
}
