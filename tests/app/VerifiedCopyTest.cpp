/*
 * Checks that a copy counts as good only when the file holds exactly the bytes asked for, and that
 * a failed copy leaves no file behind. fileHolds is tried on prepared files, and writeVerifiedCopy
 * first on a working disk, then with an injected write failure and finally on a small file system
 * that is really full.
 */
#include "app/AtomicFile.h"
#include "app/VerifiedCopy.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace talvik;

TEST(VerifiedCopy, HoldsOnlyTheExactBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.sav"));
    const QByteArray data(8192, 's');
    struct Case {
        const char* name;
        QByteArray onDisk;
        bool holds;
    };
    // The wrong sizes miss by a single byte, and the last case keeps the size and changes one byte
    // in the middle, which a comparison of sizes would not see.
    for (const Case& c :
         {Case{"same", data, true}, Case{"empty", QByteArray(), false},
          Case{"shorter", data.left(8191), false}, Case{"longer", data + 'x', false},
          Case{"one byte differs", QByteArray(data).replace(4000, 1, "t"), false}}) {
        test::writeFile(path, c.onDisk);
        // Fresh for each case, so the text of an earlier mismatch cannot be taken for this one's.
        QString error;
        EXPECT_EQ(fileHolds(path, data, &error), c.holds) << c.name;
        EXPECT_EQ(error.isEmpty(), c.holds) << c.name;
    }
    QString error;
    EXPECT_FALSE(fileHolds(dir.filePath(QStringLiteral("missing")), data, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("it cannot be read back"))) << error.toStdString();
}

TEST(VerifiedCopy, IsWrittenAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("backup/GAME.gb"));
    // The test makes the backup folder itself, before the copy is written into it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray data(65536, 'r');
    QString error;
    ASSERT_TRUE(writeVerifiedCopy(path, data, &error)) << error.toStdString();
    EXPECT_EQ(test::readFile(path), data);
}

// The disk takes part of the copy: false, and no copy is left that could later pass for one.
TEST(VerifiedCopy, ACopyCutShortLeavesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("POG_20261221-003449.sav"));
    // Nothing, a part, and all but the last of the 32768 bytes are accepted.
    for (const qint64 accepted : {qint64{0}, qint64{4096}, qint64{32767}}) {
        injectAtomicWriteFailure(0, accepted);
        QString error;
        EXPECT_FALSE(writeVerifiedCopy(path, QByteArray(32768, 'p'), &error)) << accepted;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path)) << accepted;
    }
    // The injected failure outlasts the call that sets it, so it is switched off here before other
    // tests write files.
    injectAtomicWriteFailure(-1, 0);
}

TEST(VerifiedCopy, ACopyOnARealFullDiskLeavesNothing) {
    test::SmallTmpfs disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    disk.fill();
    const QString path = disk.filePath(QStringLiteral("GAME.gb"));
    for (const qint64 size : test::kFullDiskSizes) {
        // An empty copy has no bytes for a full disk to refuse, so failure cannot be demanded of
        // it.
        if (size == 0) continue;
        QString error;
        EXPECT_FALSE(writeVerifiedCopy(path, QByteArray(size, 'g'), &error)) << size;
        EXPECT_FALSE(QFileInfo::exists(path)) << size;
    }
}
