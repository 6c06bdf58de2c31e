#include "app/Version.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(TALVIK_BIN_DIR "/talvik-cli"), args);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

TEST(CliBasics, VersionAnswersWithTheProgramVersion) {
    const CliRun r = runCli({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("talvik-cli ") + QLatin1String(talvik::kVersion));
}

TEST(CliBasics, HelpDescribesUsage) {
    const CliRun r = runCli({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QLatin1String("Usage: talvik-cli")));
}

TEST(CliBasics, UnknownCommandAndNoCommandAreUsageErrors) {
    const CliRun unknown = runCli({QStringLiteral("frobnicate")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QLatin1String("unknown command 'frobnicate'")));
    EXPECT_EQ(runCli({}).exitCode, 2);
}
