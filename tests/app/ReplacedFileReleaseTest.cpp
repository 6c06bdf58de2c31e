/*
 * Checks that writeFileAtomically swaps a file's contents completely or not at all, and that no
 * handle to the old file stays open. A parameterised test puts different things under the target
 * name, replaces them, waits for the background closes and then looks at the bytes, the folder
 * listing and the process's open handles. A second test forces the write to fail and expects the
 * old file untouched. Both need /proc and are skipped without it.
 */
#include "app/AtomicFile.h"
#include "app/ReplacedFileRelease.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <ostream>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace talvik;

namespace {

// The program's own handles that still point into `folder`, deleted files included.
QStringList HandlesInto(const QString& folder) {
    QStringList found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // System adds FIFOs, sockets and devices, which Files alone leaves out.
    for (const QString& name : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(name));
        // For a deleted file, Linux appends " (deleted)" to the link's target, so comparing the
        // start still finds it. The slash keeps out a neighbouring folder whose name merely begins
        // the same way.
        if (target.startsWith(folder + QLatin1Char('/'))) found << target;
    }
    return found;
}

struct TargetCase {
    const char* name;
    std::function<void(const QString& path)> prepare;  // what is under the name beforehand
};

// gtest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const TargetCase& target, std::ostream* out) {
    *out << target.name;
}

class ReplacedTarget : public testing::TestWithParam<TargetCase> {};

}  // namespace

// Whatever was under the name, the replace succeeds, the name ends up with the new bytes alone,
// and once the background closes are done nothing of the old file is held open.
TEST_P(ReplacedTarget, IsReplacedAndLetGo) {
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        GTEST_SKIP() << "needs /proc to see open handles";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.gbc"));
    GetParam().prepare(path);
    const QByteArray fresh(3 * 32768, 'n');

    QString error;
    ASSERT_TRUE(writeFileAtomically(path, fresh, &error)) << error.toStdString();
    // The closes run in the background, so counting handles before this call could find some still
    // open and fail at random.
    finishReplacedFileReleases();

    EXPECT_EQ(test::readFile(path), fresh);
    // A visible leftover beside the target would be a second entry; System makes sure a FIFO is
    // listed as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System),
              QStringList{QStringLiteral("image.gbc")});
    // /proc reports resolved paths. If the temporary folder were reached through a link, the plain
    // path would match nothing and the check would pass without testing anything.
    EXPECT_EQ(HandlesInto(QDir(dir.path()).canonicalPath()), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    AtomicFile, ReplacedTarget,
    testing::Values(TargetCase{"Nothing", [](const QString&) {}},
                    TargetCase{"LargeFile",
                               [](const QString& path) {
                                   test::writeFile(path, QByteArray(1 << 22, 'o'));
                               }},
                    // Opening a FIFO for reading would wait for a writer if it blocked.
                    TargetCase{"Fifo",
                               [](const QString& path) {
                                   ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600),
                                             0);
                               }},
                    TargetCase{"UnreadableFile",
                               [](const QString& path) {
                                   test::writeFile(path, "old");
                                   // With write permission only, the old file can't be opened for
                                   // reading by an ordinary user; the replace must work without
                                   // that.
                                   QFile::setPermissions(path, QFileDevice::WriteOwner);
                               }}),
    [](const testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

TEST(AtomicFile, FailedReplaceKeepsOldFileAndHoldsNothing) {
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        GTEST_SKIP() << "needs /proc to see open handles";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.gbc"));
    const QByteArray old(1 << 20, 'o');
    test::writeFile(path, old);

    // Has to be armed before the write it is meant to break.
    injectAtomicWriteFailure(0, 4096);
    QString error;
    // Old and new data have the same length and differ only in their bytes, so the comparison
    // below can't be satisfied by the size alone.
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(1 << 20, 'n'), &error));
    finishReplacedFileReleases();

    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::readFile(path), old);
    EXPECT_EQ(HandlesInto(QDir(dir.path()).canonicalPath()), QStringList{});
}
