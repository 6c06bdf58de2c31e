#include "app/Version.h"

#include "support/TestSupport.h"
#include <gtest/gtest.h>

using talvik::test::runTalvikCli;

TEST(CliBasics, VersionAnswersWithTheProgramVersion) {
    const auto r = runTalvikCli({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.outText().trimmed(), QStringLiteral("talvik-cli ") + QLatin1String(talvik::kVersion));
}

TEST(CliBasics, HelpDescribesUsage) {
    const auto r = runTalvikCli({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.outText().contains(QLatin1String("Usage: talvik-cli")));
}

TEST(CliBasics, UnknownCommandAndNoCommandAreUsageErrors) {
    const auto unknown = runTalvikCli({QStringLiteral("frobnicate")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.errText().contains(QLatin1String("unknown command 'frobnicate'")));
    EXPECT_EQ(runTalvikCli({}).exitCode, 2);
}
