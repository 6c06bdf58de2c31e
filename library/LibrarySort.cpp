#include "library/LibrarySort.h"

#include "app/EventPump.h"

#include <algorithm>
#include <numeric>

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

// A text's sort key: its first eight folded code units packed into two integers, so that most
// comparisons never reach the characters, and the text itself for the rest. Orders exactly as
// the folded texts would, without making folded copies.
struct TextKey {
    TextKey() = default;
    explicit TextKey(const QString& t) : text(t) {
        for (qsizetype i = 0; i < 8; ++i) {
            const std::uint64_t unit = i < text.size() ? foldUnit(text[i].unicode()) : 0;
            (i < 4 ? high : low) |= unit << (16 * (3 - i % 4));
        }
    }
    bool operator<(const TextKey& other) const {
        if (high != other.high) return high < other.high;
        if (low != other.low) return low < other.low;
        return foldedLess(text, other.text);
    }
    static bool foldedLess(const QString& a, const QString& b) {
        const qsizetype common = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < common; ++i) {
            const char16_t x = foldUnit(a[i].unicode());
            const char16_t y = foldUnit(b[i].unicode());
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    }

    QString text;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

template <typename Key>
void sortByKeys(std::vector<int>& order, const std::vector<Key>& keys, bool descending) {
    const auto key = [&keys](int row) -> const Key& { return keys[static_cast<std::size_t>(row)]; };
    if (descending)
        std::sort(order.begin(), order.end(), [&](int a, int b) { return key(b) < key(a); });
    else
        std::sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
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
        result = threeWay(TextKey(library.cell(a, column)), TextKey(library.cell(b, column)));
    }
    return descending ? -result : result;
}

namespace {

// The order to put the rows in, for RomTable::reorderRows.
std::vector<int> sortedOrder(const RomTable& library, Column column, bool descending,
                             EventPump* pump) {
    const int n = library.count();
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    // Keys are worked out once per row, not once per comparison.
    if (isNumericColumn(column)) {
        const QStringList& numbers = numberList(library, column);
        std::vector<qlonglong> keys(static_cast<std::size_t>(n) + 1);
        for (int row = 1; row <= n; ++row)
            keys[static_cast<std::size_t>(row)] = numbers.at(row).toLongLong();
        if (pump) pump->pumpEvents();
        sortByKeys(order, keys, descending);
    } else {
        std::vector<TextKey> keys(static_cast<std::size_t>(n) + 1);
        for (int row = 1; row <= n; ++row)
            keys[static_cast<std::size_t>(row)] = TextKey(library.cell(row, column));
        if (pump) pump->pumpEvents();
        sortByKeys(order, keys, descending);
    }
    return order;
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
