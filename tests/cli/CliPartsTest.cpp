/*
 * Checks two building blocks of the command line's listing: SortedRecords, which returns payloads
 * in key order, in memory or through temporary files, and the scan's JSON, which is written
 * element by element. Each is held against a plain reference, a stable sort for the first and
 * QJsonDocument for the second. The title keys are what orders rows the way the library does.
 */
#include "cli/ScanJson.h"
#include "cli/SortedRecords.h"
#include "library/LibraryRows.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <random>

using namespace talvik;

namespace {

// Puts a blank after each payload, so the result shows their order as well as where one ends. A
// failed drain is reported with the records' own error text.
QByteArray drained(cli::SortedRecords& records) {
    QByteArray all;
    EXPECT_TRUE(records.drain([&all](const QByteArray& payload) { all += payload + ' '; }))
        << records.errorString().toStdString();
    return all;
}

}  // namespace

// In memory, and through runs in temporary files when a bound of a few bytes makes every
// record its own run: the same order, equal keys in the order they came.
TEST(SortedRecords, GivesThePayloadsBackInKeyOrderTheSameWithOrWithoutRuns) {
    // The first bound is far above what 300 short records need, 1 is below any record, and 40 lets
    // a few gather before they are written out.
    for (const qsizetype bound : {qsizetype{1} << 20, qsizetype{1}, qsizetype{40}}) {
        cli::SortedRecords records(bound);
        // The fixed seed gives the same keys for each bound and each run, so a failure can be
        // repeated.
        std::mt19937 random(7);
        QByteArray expected;
        std::vector<std::pair<int, int>> keys;
        // 300 records over 50 possible keys are bound to repeat keys. The payload is the running
        // number, so records with equal keys can still be told apart.
        for (int i = 0; i < 300; ++i) keys.emplace_back(int(random() % 50), i);
        // The keys are padded to three digits, so their order as bytes is their order as numbers;
        // unpadded, "10" would come before "7".
        for (const auto& [key, order] : keys)
            ASSERT_TRUE(records.add(QByteArray::number(key).rightJustified(3, '0'),
                                    QByteArray::number(order)));
        // Compares the keys alone and leaves ties to the stable sort, which keeps them in the
        // order they were added.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, order] : keys) expected += QByteArray::number(order) + ' ';
        EXPECT_EQ(drained(records), expected) << "bound " << bound;
    }
    // Draining without any record succeeds and gives nothing.
    cli::SortedRecords none;
    EXPECT_TRUE(drained(none).isEmpty());
}

// The first byte 0xC3 is 195 unsigned but -61 as a signed char, which would put it before "z" at
// 122. The bound of 1 sends both records through runs.
TEST(SortedRecords, KeysCompareAsUnsignedBytes) {
    cli::SortedRecords records(1);
    ASSERT_TRUE(records.add(QByteArray("\xC3\xA9"), "high"));
    ASSERT_TRUE(records.add(QByteArray("z"), "low"));
    EXPECT_EQ(drained(records), "low high ");
}

// Each element exactly as QJsonDocument writes it inside an array, odd characters included.
TEST(ScanJson, ElementsAreWhatQJsonDocumentWrites) {
    library::TRowInfo info;
    // Mixes a tab, a quote, a backslash, a control character and letters outside ASCII. 0xD83D and
    // 0xDE00 form one surrogate pair, while 0xD800 followed by "x" has no partner, so the handling
    // of broken text has to agree too.
    info.Title = QString::fromUtf8("Tab\tquote\" back\\slash \x01 \u00e9\u20ac ") + QChar(0xD83D) +
                 QChar(0xDE00) + QChar(0xD800) + QStringLiteral("x");
    info.File = QStringLiteral("/roms/name with \"quotes\"\r\n.gb");
    info.Crc = QStringLiteral("BEEF");
    info.Cc = QStringLiteral("1F");
    info.Size = 2097152;
    info.SramKbit = 256;
    info.SizeSettled = true;
    info.Share = QStringLiteral("No");
    // One filled row and one of defaults, with different separator characters; two rows are also
    // what it takes to use the element separator.
    QList<library::TableRow> rows{library::libraryRow(info, QLatin1Char(',')),
                                  library::libraryRow(library::TRowInfo{}, QLatin1Char('.'))};

    QJsonArray array;
    QByteArray streamed = cli::kJsonArrayStart;
    for (const library::TableRow& row : rows) {
        // The array grows at the end of each pass, so its size is the number of elements already
        // written, and the separator goes before each element but the first.
        if (array.size() > 0) streamed += cli::kJsonElementSeparator;
        streamed += cli::scanJsonElement(row);
        const auto cell = [&row](library::Column c) {
            return row.cells[static_cast<std::size_t>(library::columnIndex(c))];
        };
        using library::Column;
        // QJsonObject sorts its keys, so the order of this list has no effect on the expected
        // text; the streamed element has to follow the sorted order.
        array.append(QJsonObject{{"title", cell(Column::Title)},
                                 {"file", cell(Column::File)},
                                 {"crc", cell(Column::Crc)},
                                 {"cc", cell(Column::Cc)},
                                 {"cgb", cell(Column::Cgb)},
                                 {"sgb", cell(Column::Sgb)},
                                 {"mbit", cell(Column::MBit)},
                                 {"sram", cell(Column::Sram)},
                                 {"share", cell(Column::Share)},
                                 {"sizeBytes", row.lists.sizeBytes.toLongLong()},
                                 {"sramKbit", row.lists.sramKbit.toInt()},
                                 {"sizeSettled", row.lists.sizeSettled == QLatin1String("1")},
                                 {"bgPalette", row.lists.bgPalette},
                                 {"objPalette", row.lists.objPalette},
                                 {"winPalette", row.lists.winPalette}});
    }
    streamed += cli::kJsonArrayEnd;
    // Compares the complete text, so indentation, line ends and number formats count as much as
    // the values.
    EXPECT_EQ(streamed, QJsonDocument(array).toJson(QJsonDocument::Indented));
    EXPECT_EQ(QByteArray(cli::kJsonEmptyArray), QJsonDocument(QJsonArray()).toJson());
}

// Letters fold to capitals, not to small letters, and the underscore shows it: it is 0x5F, between
// "A" at 0x41 and "a" at 0x61. A title that is the beginning of another comes first.
TEST(ScanJson, TitleKeysOrderAsTheLibrarySortsTitles) {
    // Fills in the title alone, so the key compared here owes nothing to the other columns.
    const auto keyOf = [](const char* title) {
        library::TableRow row;
        row.cells[static_cast<std::size_t>(library::columnIndex(library::Column::Title))] =
            QString::fromUtf8(title);
        return cli::titleSortKey(row);
    };
    EXPECT_EQ(keyOf("zelda"), keyOf("ZELDA"));
    EXPECT_LT(keyOf("Alpha"), keyOf("beta"));
    EXPECT_LT(keyOf("AB"), keyOf("ABC"));
    // Only a to z fold: the code units of other letters keep their order.
    EXPECT_LT(keyOf("Z"), keyOf("\xC3\xA9"));
    // a is A, which comes before the underscore.
    EXPECT_LT(keyOf("a"), keyOf("_"));
}
