#include "app/AtomicFile.h"
#include "app/TemporaryLeftovers.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <limits>
#include <vector>

using namespace talvik;

TEST(AtomicFile, ReplacesExistingFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cache.dat"));
    test::writeFile(path, QByteArray(10000, 'o'));
    ASSERT_TRUE(writeFileAtomically(path, "new", nullptr));
    EXPECT_EQ(test::readFile(path), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("cache.dat")});
}

TEST(AtomicFile, AbandonedWriterLeavesOldFileAndNoLeftovers) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("patch.dat"));
    test::writeFile(path, "old contents");
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.open(nullptr));
        ASSERT_TRUE(writer.write(QByteArray(4096, 'n')));
        // Destroyed without commit, as when an operation fails half-way.
    }
    EXPECT_EQ(test::readFile(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("patch.dat")});
}

TEST(AtomicFile, FailureToOpenReportsAndKeepsNothing) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/x.bin")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AtomicFile, UnwritableFolderFailsAndKeepsOldFile) {
    // The new contents are written beside the target first; a folder that takes no new file
    // must fail the write rather than fall back to overwriting the target in place.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.tmr"));
    test::writeFile(path, "kept");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString error;
    const bool written = writeFileAtomically(path, "replacement", &error);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (written) GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::readFile(path), QByteArray("kept"));
}

// The writer hands finished megabytes to the disk while it goes on; pieces that straddle those
// boundaries, or are far larger than one, must still land whole and in order.
TEST(AtomicFile, StreamedPiecesLandInOrder) {
    const std::vector<std::vector<qint64>> pieceSizes = {
        {1 << 20},                          // exactly one megabyte
        {(1 << 20) - 1, 2, (1 << 20) - 1},  // around a boundary
        {32768, 5 << 20, 1, 32767},         // one piece spanning several megabytes
        {0, 700000, 0, 700000, 700000},     // empty pieces between
    };
    for (const std::vector<qint64>& sizes : pieceSizes) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("image.gbc"));
        test::writeFile(path, "older image");
        QByteArray expected;
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.open(nullptr));
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            QByteArray piece(sizes[k], '\0');
            for (qint64 i = 0; i < piece.size(); ++i)
                piece[i] = static_cast<char>((i * 7 + k * 13 + i / 4096) & 0xFF);
            ASSERT_TRUE(writer.write(piece));
            expected += piece;
        }
        QString error;
        ASSERT_TRUE(writer.commit(&error)) << error.toStdString();
        EXPECT_EQ(test::readFile(path), expected) << "pieces: " << sizes.size();
    }
}

namespace {

// `size` bytes that differ from one offset to the next, so a piece out of place shows.
QByteArray Contents(qint64 size, int seed) {
    QByteArray data(size, '\0');
    for (qint64 i = 0; i < size; ++i) data[i] = static_cast<char>((i * 31 + seed + i / 977) & 0xFF);
    return data;
}

// The names in `dir`, sorted, one line.
std::string EntriesOf(const QString& dir) {
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names.join(QLatin1Char(' ')).toStdString();
}

// Writes `data` the way the program's writers do: in one piece, or in small pieces as the line
// writers hand them over.
bool WriteInPieces(const QString& path, const QByteArray& data, qint64 piece, int* number,
                   QString* error) {
    AtomicFileWriter writer(path);
    if (!writer.open(error)) return false;
    bool ok = true;
    for (qint64 at = 0; ok && at < data.size(); at += piece)
        ok = writer.write(data.constData() + at, std::min(piece, data.size() - at));
    ok = writer.commit(error) && ok;
    *number = writer.errorNumber();
    return ok;
}

constexpr qint64 kPieceSizes[] = {std::numeric_limits<int>::max(), 1000};

}  // namespace

// The disk refuses more blocks: whatever the size, the write fails with the reason and the file
// keeps its previous contents, and nothing of the failed write is left in the folder. A write of
// less than a buffer used to pass here, flushed only on commit, and leave an empty file.
TEST(AtomicFileFullDisk, EverySizeFailsOnARealFullDiskAndKeepsTheFile) {
    test::SmallTmpfs disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const QString path = disk.filePath(QStringLiteral("cache.dat"));
    const QByteArray previous = Contents(1000, 7);
    test::writeFile(path, previous);
    disk.fill();
    for (const qint64 piece : kPieceSizes) {
        for (const qint64 size : test::kFullDiskSizes) {
            if (size == 0) continue;
            SCOPED_TRACE(testing::Message() << size << " bytes in pieces of " << piece);
            QString error;
            int number = 0;
            EXPECT_FALSE(WriteInPieces(path, Contents(size, 1), piece, &number, &error));
            EXPECT_EQ(number, ENOSPC);
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(test::readFile(path), previous);
            EXPECT_EQ(EntriesOf(disk.path()), "cache.dat filler");
        }
    }
    // An empty file takes no block, so it is written even now.
    QString error;
    EXPECT_TRUE(writeFileAtomically(path, QByteArray(), &error)) << error.toStdString();
    EXPECT_EQ(test::readFile(path), QByteArray());
    disk.unfill();
    for (const qint64 size : {qint64{1}, qint64{16384}, qint64{200000}}) {
        const QByteArray data = Contents(size, 3);
        ASSERT_TRUE(writeFileAtomically(path, data, &error)) << error.toStdString();
        EXPECT_EQ(test::readFile(path), data);
    }
}

// The same table where no tmpfs can be mounted: the disk takes `accepted` bytes of the file and
// refuses the rest, at the place where bytes are handed to the disk, so the last hand-over of a
// commit is met as on a real disk.
TEST(AtomicFileFullDisk, EverySizeFailsWhenTheDiskTakesOnlyPartOfIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("patch.dat"));
    const QByteArray previous = Contents(1000, 7);
    test::writeFile(path, previous);
    for (const qint64 piece : kPieceSizes) {
        for (const qint64 size : test::kFullDiskSizes) {
            if (size == 0) continue;
            const QByteArray data = Contents(size, 2);
            for (const qint64 accepted : {qint64{0}, size / 2, size - 1}) {
                SCOPED_TRACE(testing::Message() << size << " bytes in pieces of " << piece
                                                << ", the disk takes " << accepted);
                injectAtomicWriteFailure(0, accepted);
                QString error;
                int number = 0;
                EXPECT_FALSE(WriteInPieces(path, data, piece, &number, &error));
                EXPECT_EQ(number, ENOSPC);
                EXPECT_FALSE(error.isEmpty());
                EXPECT_EQ(test::readFile(path), previous);
                EXPECT_EQ(EntriesOf(dir.path()), "patch.dat");
            }
            // Room for exactly the file: it is written.
            injectAtomicWriteFailure(0, size);
            QString error;
            int number = 0;
            EXPECT_TRUE(WriteInPieces(path, data, piece, &number, &error)) << error.toStdString();
            EXPECT_EQ(test::readFile(path), data);
            test::writeFile(path, previous);
        }
    }
    injectAtomicWriteFailure(-1, 0);
}

TEST(AtomicFile, AFolderAsTargetIsRefusedAsAFolder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saves"));
    ASSERT_TRUE(QDir().mkdir(path));
    AtomicFileWriter writer(path);
    QString error;
    EXPECT_FALSE(writer.open(&error));
    EXPECT_EQ(writer.errorNumber(), EISDIR);
    EXPECT_EQ(error, QStringLiteral("it is a folder"));
    EXPECT_FALSE(writer.commit(&error));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// What a write killed between naming its temporary file and the rename leaves is removed by the
// next write of that file; everything else that merely looks alike stays.
TEST(AtomicFile, NextWriteRemovesLeftoversOfItsOwnTarget) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.tmr"));
    test::writeFile(path, "old list");
    // A leftover exactly as the temporary-file naming makes it.
    QTemporaryFile leftover(path + QStringLiteral(".XXXXXX"));
    leftover.setAutoRemove(false);
    ASSERT_TRUE(leftover.open());
    leftover.write(QByteArray(50000, 'x'));
    leftover.close();
    // Asking for the name links an unnamed temporary file into the folder, as a commit does.
    const QString leftoverName = leftover.fileName();
    ASSERT_TRUE(QFileInfo::exists(leftoverName));
    const QStringList kept{QStringLiteral("list.tmr.abc"),     QStringLiteral("list.tmr.abcdef1"),
                           QStringLiteral("list.tmr.abcde1"),  QStringLiteral("list.tmr.old"),
                           QStringLiteral("other.tmr.abcdef"), QStringLiteral("list.tmr.")};
    for (const QString& name : kept) test::writeFile(dir.filePath(name), "user's");
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("list.tmr.Folder"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("list.tmr.old")),
                            dir.filePath(QStringLiteral("list.tmr.Linked"))));

    ASSERT_TRUE(writeFileAtomically(path, "new list", nullptr));
    EXPECT_FALSE(QFileInfo::exists(leftoverName));
    EXPECT_EQ(test::readFile(path), QByteArray("new list"));
    QStringList expected = kept;
    expected << QStringLiteral("list.tmr") << QStringLiteral("list.tmr.Folder")
             << QStringLiteral("list.tmr.Linked");
    expected.sort();
    EXPECT_EQ(EntriesOf(dir.path()), expected.join(QLatin1Char(' ')).toStdString());
}

TEST(AtomicFile, LeftoversAreLookedForBesideTheFileALinkNames) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real/TALVIK.ini"));
    test::writeFile(real, "old");
    const QString link = dir.filePath(QStringLiteral("TALVIK.ini"));
    ASSERT_TRUE(QFile::link(real, link));
    test::writeFile(real + QStringLiteral(".QwErTy"), QByteArray(3000, 'x'));
    ASSERT_TRUE(writeFileAtomically(link, "new", nullptr));
    EXPECT_EQ(test::readFile(real), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral(".QwErTy")));
}

TEST(AtomicFile, LeftoverNamesAreTheTargetADotAndSixLetters) {
    struct Case {
        const char* name;
        bool leftover;
    };
    for (const Case& c :
         {Case{"a.sav.AbCdEf", true}, Case{"a.sav.abcdef", true}, Case{"a.sav.abcde", false},
          Case{"a.sav.abcdefg", false}, Case{"a.sav.abc1ef", false}, Case{"a.sav_abcdef", false},
          Case{"b.sav.abcdef", false}, Case{"a.sav", false}}) {
        EXPECT_EQ(isTemporaryLeftoverName(QString::fromLatin1(c.name), QStringLiteral("a.sav")),
                  c.leftover)
            << c.name;
    }
}

TEST(AtomicFile, AFailedFolderSyncIsReportedForNamesThatMustLast) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.gbc"));
    {
        AtomicFileWriter writer(path, AtomicFileWriter::Durability::ContentsAndName);
        ASSERT_TRUE(writer.open(nullptr));
        ASSERT_TRUE(writer.write("image"));
        injectFolderSyncFailure();
        QString error;
        EXPECT_FALSE(writer.commit(&error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("the folder could not be synced")))
            << error.toStdString();
    }
    // Without the promise the folder is not synced, so the seam is still armed afterwards.
    injectFolderSyncFailure();
    ASSERT_TRUE(writeFileAtomically(path, "plain", nullptr));
    QString error;
    EXPECT_FALSE(syncFolderOf(path, &error));
    EXPECT_TRUE(syncFolderOf(path, &error)) << error.toStdString();
}
