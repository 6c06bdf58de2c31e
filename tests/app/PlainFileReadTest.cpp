/*
 * Checks that reading a file into memory is bounded and restricted to plain files. readPlainFile
 * takes a path and a byte limit and answers with a status, an errno value, the bytes and a reason;
 * a table of prepared paths covers the outcomes. readPlainFileStart is checked separately, as it
 * cuts a long file short where the other one refuses it.
 */
#include "app/PlainFileRead.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace talvik;

namespace {

struct ReadCase {
    const char* name;
    // Runs with a temporary folder of its own for each case, so the fixed names used below can't
    // collide.
    std::function<QString(const QTemporaryDir&)> prepare;  // returns the path to read
    PlainFileStatus status;
    int errorNumber;
    qsizetype bytes;  // what was read, when it was read
};

// The name is fixed, so a second call in the same folder replaces the first file.
QString Written(const QTemporaryDir& dir, qsizetype size) {
    const QString path = dir.filePath(QStringLiteral("file"));
    test::writeFile(path, QByteArray(size, 'x'));
    return path;
}

// The limit is inclusive: 1000 bytes are read, 1001 are refused and none of them are returned.
constexpr qint64 kLimit = 1000;

}  // namespace

// Devices and FIFOs are refused without a wait, larger files after reading one byte more than the
// limit; /dev/zero would otherwise be read until memory runs out.
TEST(PlainFileRead, ReadsPlainFilesUpToTheLimitAndRefusesAllElse) {
    const ReadCase cases[] = {
        {"empty", [](const QTemporaryDir& d) { return Written(d, 0); }, PlainFileStatus::Read, 0,
         0},
        {"small", [](const QTemporaryDir& d) { return Written(d, 10); }, PlainFileStatus::Read, 0,
         10},
        {"at the limit", [](const QTemporaryDir& d) { return Written(d, kLimit); },
         PlainFileStatus::Read, 0, kLimit},
        {"one byte more", [](const QTemporaryDir& d) { return Written(d, kLimit + 1); },
         PlainFileStatus::TooLarge, EFBIG, 0},
        {"missing", [](const QTemporaryDir& d) { return d.filePath(QStringLiteral("none")); },
         PlainFileStatus::Missing, ENOENT, 0},
        {"folder", [](const QTemporaryDir& d) { return d.path(); }, PlainFileStatus::Folder, EISDIR,
         0},
        {"link to a file",
         [](const QTemporaryDir& d) {
             // Links are followed, so the result is that of the five-byte target.
             const QString link = d.filePath(QStringLiteral("link"));
             QFile::link(Written(d, 5), link);
             return link;
         },
         PlainFileStatus::Read, 0, 5},
        {"endless device", [](const QTemporaryDir&) { return QStringLiteral("/dev/zero"); },
         PlainFileStatus::NotAPlainFile, EINVAL, 0},
        {"empty device", [](const QTemporaryDir&) { return QStringLiteral("/dev/null"); },
         PlainFileStatus::NotAPlainFile, EINVAL, 0},
#ifdef Q_OS_UNIX
        {"FIFO without a writer",
         [](const QTemporaryDir& d) {
             // With no writer, a blocking open for reading would hang here, so a test run that
             // stops at this case points to a lost non-blocking open.
             const QString fifo = d.filePath(QStringLiteral("fifo"));
             ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
             return fifo;
         },
         PlainFileStatus::NotAPlainFile, EINVAL, 0},
#endif
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const PlainFileRead read = readPlainFile(c.prepare(dir), kLimit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.errorNumber, c.errorNumber);
        EXPECT_EQ(read.bytes.size(), c.bytes);
        // A reason is given exactly when the read did not succeed.
        EXPECT_EQ(read.reason.isEmpty(), c.status == PlainFileStatus::Read);
    }
}

TEST(PlainFileRead, TooLargeSaysTheLimit) {
    QTemporaryDir dir;
    // The limit is worded in units of 1024: 8 << 20 is shown as 8 MB and 128 << 10, which is
    // 131072, as 128 KB. Both files are just big enough to be refused.
    EXPECT_EQ(readPlainFile(Written(dir, 9 << 20), 8 << 20).reason,
              QStringLiteral("it is larger than 8 MB"));
    EXPECT_EQ(readPlainFile(Written(dir, 200000), 128 << 10).reason,
              QStringLiteral("it is larger than 128 KB"));
}

TEST(PlainFileRead, StartReadsOnlyWhatIsAskedFor) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rom.gb"));
    QByteArray data(70000, '\0');
    // The pattern repeats every 251 bytes, which doesn't divide the usual block sizes. A block
    // read from the wrong place would therefore show: offset 4096 holds 80, not 0.
    for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    test::writeFile(path, data);
    // Asking for 0 bytes succeeds with nothing, and asking for 90000 of 70000 succeeds with the
    // whole file; a short file is no error here.
    for (const qint64 count : {qint64{0}, qint64{5}, qint64{32768}, qint64{70000}, qint64{90000}}) {
        const PlainFileRead read = readPlainFileStart(path, count);
        ASSERT_TRUE(read.ok()) << count;
        EXPECT_EQ(read.bytes, data.left(count)) << count;
    }
    // Ten bytes could be had from this device, but the kind of file is what decides, not the
    // amount asked for.
    EXPECT_EQ(readPlainFileStart(QStringLiteral("/dev/zero"), 10).status,
              PlainFileStatus::NotAPlainFile);
}
