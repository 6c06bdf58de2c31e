// ReadCache on any "cache.dat" (from memory), then what the scan does with the entries: look
// paths up and turn entries into library rows. Whatever was read must write back unchanged.
#include "fuzz/FuzzSupport.h"

#include "library/LibraryCache.h"
#include "library/RomTable.h"

using namespace talvik;
using library::CacheField;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    library::LibraryCache cache;
    cache.readData(fuzz::bytesOf(data, size));

    library::RomTable rows;
    for (const library::CacheEntry& entry : cache.entries()) {
        const std::optional<int> found = cache.lookup(library::field(entry, CacheField::Path));
        fuzz::require(found.has_value(), "every cached path is found again");
        library::appendCachedRow(rows, entry);
    }
    cache.lookup(QStringLiteral("a.gb"));
    fuzz::require(library::LibraryCache::parse(library::LibraryCache::serialize(cache.entries())) ==
                      cache.entries(),
                  "the cache reads back as it was written");
    return 0;
}
