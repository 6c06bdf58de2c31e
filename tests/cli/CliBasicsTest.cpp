/*
 * Runs the command line program as a separate process and checks its exit codes and output: 0 for
 * the version and the help, 2 for usage errors. The last test goes through a shell to pass an
 * argument that is not valid text.
 */
#include "app/Version.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include "support/TestSupport.h"

using talvik::test::runTalvikCli;

TEST(CliBasics, VersionAnswersWithTheProgramVersion) {
    const auto r = runTalvikCli({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.outText().trimmed(),
              QStringLiteral("talvik-cli ") + QLatin1String(talvik::kVersion));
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
    // No arguments at all count as a usage error, not as a request for help.
    EXPECT_EQ(runTalvikCli({}).exitCode, 2);
}

// A name whose bytes are not UTF-8 cannot be carried through unchanged: the file would be
// written under another name. The command is refused and nothing is written.
TEST(CliBasics, AnArgumentThatIsNotUtf8IsRefused) {
    QTemporaryDir dir;
    QProcess shell;
    // The output name is relative, so a file written by mistake would land in this empty folder
    // and be seen below.
    shell.setWorkingDirectory(dir.path());
    // A QString cannot carry the lone byte 0xFF reliably, so the shell's printf makes it from
    // octal 377. The program's path arrives as $0, and exec replaces the shell, so the exit code
    // is the program's own.
    shell.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec \"$0\" gg apply rom.gb 3E8-4AF -o \"$(printf 'out\\377.gb')\""),
         QStringLiteral(TALVIK_BIN_DIR "/talvik-cli")});
    ASSERT_TRUE(shell.waitForFinished(20000));
    EXPECT_EQ(shell.exitCode(), 2);
    EXPECT_TRUE(shell.readAllStandardError().contains("'out%FF.gb' is not valid UTF-8"));
    // There is no rom.gb either, yet the error names the argument, so the refusal comes before the
    // input is opened.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}
