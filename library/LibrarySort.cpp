#include "library/LibrarySort.h"

#include <algorithm>
#include <numeric>

namespace talvik::library {

namespace {

bool isNumericColumn(Column column) { return column == Column::MBit || column == Column::Sram; }

const QStringList& numberList(const RomTable& library, Column column) {
    return column == Column::MBit ? library.lists().SizeBytes : library.lists().SramKbit;
}

// Only a to z are folded: the comparison is on the bytes of the text otherwise.
// Texts without a lower-case letter are shared, not copied.
QString foldAsciiUpper(const QString& text) {
    const auto isLower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
    if (std::none_of(text.begin(), text.end(), isLower)) return text;
    QString folded = text;
    for (QChar& c : folded)
        if (isLower(c)) c = QChar(c.unicode() - 32);
    return folded;
}

template <typename T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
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
        result = threeWay(foldAsciiUpper(library.cell(a, column)),
                          foldAsciiUpper(library.cell(b, column)));
    }
    return descending ? -result : result;
}

void sortLibrary(RomTable& library, Column column, bool descending) {
    const int n = library.count();
    if (n == 0) return;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    // Keys are worked out once per row, not once per comparison.
    if (isNumericColumn(column)) {
        const QStringList& numbers = numberList(library, column);
        std::vector<qlonglong> keys(static_cast<std::size_t>(n) + 1);
        for (int row = 1; row <= n; ++row) keys[static_cast<std::size_t>(row)] = numbers.at(row).toLongLong();
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    } else {
        std::vector<QString> keys(static_cast<std::size_t>(n) + 1);
        for (int row = 1; row <= n; ++row)
            keys[static_cast<std::size_t>(row)] = foldAsciiUpper(library.cell(row, column));
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    }
    library.reorderRows(order);
}

}  // namespace talvik::library
