// ReadCache on any "cache.dat" (from memory), then what the scan does with the entries: look
// paths up and turn entries into library rows. Only sound entries are read, and the rows made
// of them are sound again: merged into an empty cache, every file keeps its entry. Merged, the
// cache is in the file's own form, and that must read back to the same entries.
#include "fuzz/FuzzSupport.h"

#include "app/EventPump.h"
#include "library/LibraryCache.h"
#include "library/RomTable.h"

#include <QSet>

using namespace talvik;
using library::CacheField;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    library::LibraryCache cache;
    cache.readData(fuzz::bytesOf(data, size));

    library::RomTable rows;
    QSet<QString> files;
    for (int i = 0; i < cache.size(); ++i) {
        const library::CacheEntry entry = cache.entry(i);
        fuzz::require(library::LibraryCache::isSound(entry), "only sound entries are read");
        const std::optional<int> found = cache.lookup(library::field(entry, CacheField::Path));
        fuzz::require(found.has_value() && *found <= i, "every cached path is found again");
        library::TableRow row = cache.row(i);
        files.insert(row.cells[static_cast<std::size_t>(columnIndex(library::Column::File))]);
        rows.appendRow(std::move(row.cells), row.lists);
    }
    cache.lookup(QStringLiteral("a.gb"));

    NullEventPump pump;
    library::LibraryCache ofRows;
    ofRows.merge(rows, pump);
    fuzz::require(ofRows.size() == files.size(), "a row read from the cache can be kept again");

    cache.merge(library::RomTable(), pump);
    library::LibraryCache again;
    again.readData(cache.data());
    bool same = again.size() == cache.size();
    for (int i = 0; same && i < cache.size(); ++i) same = again.entry(i) == cache.entry(i);
    fuzz::require(same, "the cache reads back as it was written");
    return 0;
}
