#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

using talvik::test::readFile;

namespace {

constexpr int kKillsPerWriter = 4;

// Whether the stopped process `pid` holds the temporary file of a write to `target` open: one
// named after the target, or an unnamed one (O_TMPFILE) in the target's folder.
bool writingTo(qint64 pid, const QString& target) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QString folder = QFileInfo(target).absolutePath() + QLatin1Char('/');
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System)) {
        const QString open = QFile::symLinkTarget(fds.filePath(fd));
        if (open.startsWith(target + QLatin1Char('.')) ||
            (open.startsWith(folder + QLatin1Char('#')) &&
             open.endsWith(QStringLiteral("(deleted)"))))
            return true;
    }
    return false;
}

// Kills the writing child at random moments; the target must always hold one complete generation.
class KillMidWrite : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(KillMidWrite, LeavesTheOldOrTheNewFileNeverAMixture) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(QStringLiteral("/proc/self/fd")).exists()) << "needs /proc";
    QRandomGenerator random(20261220);
    int midWrite = 0;
    for (int kill = 0; kill < kKillsPerWriter; ++kill) {
        const QDir dir(root.filePath(QString::number(kill)));
        QProcess child;
        child.start(QStringLiteral(TALVIK_WRITER_CHILD),
                    {QString::fromLatin1(GetParam()), dir.path()});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForReadyRead(60000)) << child.readAllStandardError().toStdString();
        const QString target =
            QDir(dir.canonicalPath()).filePath(QString::fromLatin1(child.readLine().trimmed()));
        QThread::msleep(random.bounded(5, 80));
        // Every other kill waits for a write in progress; most writers spend far longer building
        // their contents than handing them to the disk.
        if (kill % 2 == 1) {
            QElapsedTimer waited;
            waited.start();
            while (!writingTo(child.processId(), target) && waited.elapsed() < 3000) {
            }
        }
        ::kill(static_cast<pid_t>(child.processId()), SIGSTOP);
        if (writingTo(child.processId(), target)) ++midWrite;
        child.kill();  // SIGKILL: no destructor, no clean-up of any kind
        ASSERT_TRUE(child.waitForFinished());
        ASSERT_NE(child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1, 4)
            << "a write failed on its own";

        const QByteArray contents = readFile(target);
        const bool whole = contents == readFile(dir.filePath(QStringLiteral("expected/0"))) ||
                           contents == readFile(dir.filePath(QStringLiteral("expected/1")));
        EXPECT_TRUE(whole) << "kill " << kill << " left " << contents.size() << " bytes";
    }
    std::printf("[ KILLS    ] %s: %d of %d kills landed mid-write\n", GetParam(), midWrite,
                kKillsPerWriter);
    EXPECT_GT(midWrite, 0) << "no kill came while the file was being written";
}

INSTANTIATE_TEST_SUITE_P(Writers, KillMidWrite,
                         ::testing::Values("settings", "cache", "patches", "tmr", "image", "rom",
                                           "log"),
                         [](const auto& info) { return std::string(info.param); });
