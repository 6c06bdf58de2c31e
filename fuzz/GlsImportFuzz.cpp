// ImportGlsList on any Gangaboy list; the ROMs it may name are beside it ("a.gb", "b.gbc", "c.gb").
#include "fuzz/FuzzSupport.h"
#include "fuzz/ListedRoms.h"

#include "multirom/GlsImport.h"
#include "multirom/HeadlessComposer.h"

using namespace talvik;

// Runs once before the first input, so the ROMs are written a single time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::writeListedRoms();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("list.gls"), fuzz::bytesOf(data, size));
    // Needs a name to live until the return; a temporary would restore the old folder at once, and
    // the list's bare ROM names would not be found.
    const fuzz::InScratchDir here;
    multirom::HeadlessComposer composer;
    multirom::MultiRomList& list = composer.list();
    const int before = list.count();
    const multirom::GlsImport result = multirom::ImportGlsList(path, list);
    fuzz::require(result == multirom::GlsImport::Imported || list.count() == before,
                  "a refused list leaves the list alone");
    fuzz::require(list.count() <= multirom::MultiRomList::kMaxEntries,
                  "an import holds at most the list's entries");
    // The total is not checked; the call only exercises the summing over imported entries.
    list.totalBytes();
    return 0;
}
