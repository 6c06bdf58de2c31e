#include "library/LibrarySort.h"

#include "app/EventPump.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace talvik::library {

namespace {

bool isNumericColumn(Column column) {
    return column == Column::MBit || column == Column::Sram;
}

const QStringList& numberList(const RomTable& library, Column column) {
    return column == Column::MBit ? library.lists().SizeBytes : library.lists().SramKbit;
}

template <typename T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A to z fold to upper case; every other code unit stays as it is.
constexpr char16_t foldUnit(char16_t u) {
    return u >= u'a' && u <= u'z' ? u - 32 : u;
}

// A text's sort key: its first sixteen folded code units packed into four integers, so that
// nearly every comparison of titles (sixteen characters at most in a cartridge header) ends
// there, and the text itself for the rest. Orders exactly as the folded texts would, without
// making folded copies.
struct TextKey {
    static constexpr int kWords = 4;
    static constexpr int kUnitsPerWord = 4;

    TextKey() = default;
    explicit TextKey(const QString& t) : text(&t) {
        const qsizetype packed = std::min<qsizetype>(t.size(), kWords * kUnitsPerWord);
        for (qsizetype i = 0; i < packed; ++i)
            words[static_cast<std::size_t>(i / kUnitsPerWord)] |=
                std::uint64_t{foldUnit(t[i].unicode())} << (16 * (3 - i % kUnitsPerWord));
    }
    int compare(const TextKey& other) const {
        for (std::size_t w = 0; w < kWords; ++w)
            if (words[w] != other.words[w]) return words[w] < other.words[w] ? -1 : 1;
        return foldedCompare(*text, *other.text);
    }
    static int foldedCompare(const QString& a, const QString& b) {
        const qsizetype common = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < common; ++i) {
            const char16_t x = foldUnit(a[i].unicode());
            const char16_t y = foldUnit(b[i].unicode());
            if (x != y) return x < y ? -1 : 1;
        }
        return threeWay(a.size(), b.size());
    }

    const QString* text = nullptr;  // the table's cell, which outlives the key
    std::array<std::uint64_t, kWords> words{};
};

int compareKeys(const TextKey& a, const TextKey& b) {
    return a.compare(b);
}
int compareKeys(qlonglong a, qlonglong b) {
    return threeWay(a, b);
}

// A row and its key side by side, so that a comparison reads one place in memory.
template <typename Key>
struct SortItem {
    Key key;
    int row;
};

// Rows of equal keys keep the order they had: a sort gives the same rows the same places.
template <typename Key>
std::vector<int> orderOf(std::vector<SortItem<Key>>& items, bool descending) {
    std::sort(items.begin(), items.end(), [descending](const auto& a, const auto& b) {
        const int result = compareKeys(a.key, b.key);
        if (result != 0) return descending ? result > 0 : result < 0;
        return a.row < b.row;
    });
    std::vector<int> order;
    order.reserve(items.size());
    for (const auto& item : items) order.push_back(item.row);
    return order;
}

}  // namespace

bool clickSortsDescending(const SortState& current, int clickedPosition) {
    return current.position == clickedPosition && !current.descending;
}

int compareLibraryRows(const RomTable& library, int a, int b, Column column, bool descending) {
    int result;
    if (isNumericColumn(column)) {
        const QStringList& numbers = numberList(library, column);
        result = threeWay(numbers.at(a).toLongLong(), numbers.at(b).toLongLong());
    } else {
        result = TextKey(library.cell(a, column)).compare(TextKey(library.cell(b, column)));
    }
    return descending ? -result : result;
}

namespace {

// The order to put the rows in, for RomTable::reorderRows.
std::vector<int> sortedOrder(const RomTable& library, Column column, bool descending,
                             EventPump* pump) {
    const int n = library.count();
    // Keys are worked out once per row, not once per comparison.
    if (isNumericColumn(column)) {
        const QStringList& numbers = numberList(library, column);
        std::vector<SortItem<qlonglong>> items(static_cast<std::size_t>(n));
        for (int row = 1; row <= n; ++row)
            items[static_cast<std::size_t>(row - 1)] = {numbers.at(row).toLongLong(), row};
        if (pump) pump->pumpEvents();
        return orderOf(items, descending);
    }
    std::vector<SortItem<TextKey>> items(static_cast<std::size_t>(n));
    for (int row = 1; row <= n; ++row)
        items[static_cast<std::size_t>(row - 1)] = {TextKey(library.cell(row, column)), row};
    if (pump) pump->pumpEvents();
    return orderOf(items, descending);
}

}  // namespace

void sortLibrary(RomTable& library, Column column, bool descending, EventPump* pump) {
    if (library.isEmpty()) return;
    const std::vector<int> order = sortedOrder(library, column, descending, pump);
    if (pump) pump->pumpEvents();
    // Should the events have changed the number of rows, the order would no longer fit them.
    if (static_cast<int>(order.size()) == library.count() &&
        !std::is_sorted(order.begin(), order.end()))
        library.reorderRows(order);
}

}  // namespace talvik::library
