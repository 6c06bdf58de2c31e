#include "library/FolderRowReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::library;
using namespace talvik::test;

namespace {

// `count` files, every third of them no ROM; ROM i is titled after its number.
QStringList writeFolder(const QTemporaryDir& dir, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("f%1.gb").arg(i, 4, 10, QLatin1Char('0'));
        RomSpec spec;
        spec.title = "R" + QByteArray::number(i);
        spec.seed = static_cast<quint8>(i);
        writeFile(dir.filePath(name), i % 3 == 2 ? QByteArray("no rom") : makeRom(spec));
        names << name;
    }
    return names;
}

}  // namespace

// A few files are read on the caller's thread, many on others: the rows come the same way.
TEST(FolderRowReader, RowsComeInTheOrderOfTheNames) {
    for (const int count : {5, 700}) {
        QTemporaryDir dir;
        const QStringList names = writeFolder(dir, count);
        FolderRowReader reader(dir.path() + '/', names, QLatin1Char(','));
        for (int i = 0; i < count; ++i) {
            const std::optional<TableRow> row = reader.next();
            ASSERT_EQ(row.has_value(), i % 3 != 2) << count << " files, file " << i;
            if (!row) continue;
            EXPECT_EQ(row->cells[columnIndex(Column::File)], dir.filePath(names[i]));
            EXPECT_EQ(row->cells[columnIndex(Column::Title)].trimmed(),
                      QStringLiteral("R%1").arg(i));
            EXPECT_EQ(row->cells[columnIndex(Column::MBit)], QStringLiteral("0,25"));
            EXPECT_EQ(row->lists.sizeBytes, QStringLiteral("32768"));
        }
    }
}

TEST(FolderRowReader, LeavingEarlyEndsTheReaders) {
    QTemporaryDir dir;
    const QStringList names = writeFolder(dir, 2 * FolderRowReader::kAhead);
    {
        FolderRowReader reader(dir.path() + '/', names, QLatin1Char('.'));
        ASSERT_TRUE(reader.next().has_value());
    }
    // Never started: the readers wait for room that will not come, and are told to stop.
    FolderRowReader untouched(dir.path() + '/', names, QLatin1Char('.'));
}
