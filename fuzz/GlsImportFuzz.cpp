// ImportGlsList on any Gangaboy list; the ROMs it may name are beside it ("a.gb", "b.gbc", "c.gb").
#include "fuzz/ComposerRig.h"
#include "fuzz/FuzzSupport.h"

#include "multirom/GlsImport.h"

using namespace talvik;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::writeListedRoms();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("list.gls"), fuzz::bytesOf(data, size));
    const fuzz::InScratchDir here;
    fuzz::ComposerRig rig;
    const int before = rig.list.count();
    const multirom::GlsImport result = multirom::ImportGlsList(path, rig.list);
    fuzz::require(result == multirom::GlsImport::Imported || rig.list.count() == before,
                  "a refused list leaves the list alone");
    fuzz::require(rig.list.count() <= multirom::MultiRomList::kMaxEntries,
                  "an import holds at most the list's entries");
    rig.list.totalBytes();
    return 0;
}
