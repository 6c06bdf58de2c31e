#include "app/AtomicFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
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
