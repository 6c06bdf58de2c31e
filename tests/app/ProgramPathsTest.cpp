/*
 * Checks where the program looks for its files and where it writes them. takeHomeOption gets the
 * home folder from the arguments or, failing that, from the environment; resolve then turns the
 * home and the executable's folder into a set of paths. Without a home, an installed program is
 * sent to the user's data folder while a portable one stays in its own. Two tests change
 * environment variables, which belong to the whole process, and unset them at the end.
 */
#include "app/ProgramPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace talvik;

TEST(ProgramPaths, HomeOptionInEitherFormIsTakenOutOfTheArguments) {
    const struct {
        QStringList args;
        QString home;
        QStringList rest;
    } cases[] = {
        {{"--home", "/tmp/h", "list.tmr"}, "/tmp/h", {"list.tmr"}},
        {{"list.tmr", "--home=/tmp/x"}, "/tmp/x", {"list.tmr"}},
    };
    for (const auto& c : cases) {
        // The option and its value are removed from the list itself, so each case works on a copy.
        QStringList args = c.args;
        EXPECT_EQ(ProgramPaths::takeHomeOption(args), c.home);
        EXPECT_EQ(args, c.rest);
    }
}

TEST(ProgramPaths, EnvironmentGivesTheHomeWhenNoOptionDoes) {
    qputenv("TALVIK_HOME", "/tmp/from-env");
    QStringList args{QStringLiteral("a.tmr")};
    EXPECT_EQ(ProgramPaths::takeHomeOption(args), QStringLiteral("/tmp/from-env"));
    // Left set, the variable would give a home to later tests in this process that pass no option.
    qunsetenv("TALVIK_HOME");
}

TEST(ProgramPaths, HomeHoldsEverythingTheProgramWrites) {
    QTemporaryDir dir;
    // The folder doesn't exist yet; resolve has to create it, as the last check shows.
    const QString home = dir.filePath(QStringLiteral("portable"));
    const auto paths = ProgramPaths::resolve(home, dir.path());
    EXPECT_TRUE(paths.hasHome());
    EXPECT_EQ(paths.programDir(), home + QLatin1Char('/'));
    EXPECT_TRUE(paths.settingsFile().startsWith(home + QLatin1Char('/')));
    EXPECT_TRUE(paths.gbxToolSettingsFile().startsWith(home + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(home).isDir());
}

TEST(ProgramPaths, DataFilesAreFoundInTheProgramFolderFirstThenBesideTheExecutable) {
    QTemporaryDir dir;
    const QString exeDir = dir.filePath(QStringLiteral("bin"));
    const QString home = dir.filePath(QStringLiteral("home"));
    test::writeFile(exeDir + QStringLiteral("/talvikmenu.gbc"), "shipped");
    const auto paths = ProgramPaths::resolve(home, exeDir);
    EXPECT_EQ(paths.findDataFile(QStringLiteral("talvikmenu.gbc")),
              exeDir + QStringLiteral("/talvikmenu.gbc"));
    // The same paths object now gives a different answer, so the search has to happen at each call
    // and not once in resolve.
    test::writeFile(home + QStringLiteral("/talvikmenu.gbc"), "own");
    EXPECT_EQ(paths.findDataFile(QStringLiteral("talvikmenu.gbc")),
              home + QStringLiteral("/talvikmenu.gbc"));
    // A file found in neither place still gets a path in the home folder, where it can then be
    // created.
    EXPECT_EQ(paths.findDataFile(QStringLiteral("USER.INI")), home + QStringLiteral("/USER.INI"));
}

// Root, or the staff group on /usr/local, may write into an installed program's bin folder;
// the program's files still go to the user's data folder, which a package never touches.
TEST(ProgramPaths, AnInstalledProgramKeepsItsFilesInTheUsersDataFolder) {
    QTemporaryDir dir;
    const QString prefix = dir.path();
    test::writeFile(prefix + QStringLiteral("/share/talvik/talvikmenu.gbc"), "installed");
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    // Both program folders are created by the test and can be written to, so write access can't be
    // what tells the installed copy from the portable one.
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/stick/talvik")));
    // Points the user's data folder into the temporary folder; otherwise the test would depend on
    // the real one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(prefix + QStringLiteral("/data")));

    const auto installed = ProgramPaths::resolve(QString(), prefix + QStringLiteral("/bin"));
    EXPECT_EQ(installed.programDir(), prefix + QStringLiteral("/data/TALVIK/"));
    // Compared in canonical form, because the path may reach share by way of bin and "..".
    EXPECT_EQ(
        QFileInfo(installed.findDataFile(QStringLiteral("talvikmenu.gbc"))).canonicalFilePath(),
        prefix + QStringLiteral("/share/talvik/talvikmenu.gbc"));
    const auto portable =
        ProgramPaths::resolve(QString(), prefix + QStringLiteral("/stick/talvik"));
    EXPECT_EQ(portable.programDir(), prefix + QStringLiteral("/stick/talvik/"));
    qunsetenv("XDG_DATA_HOME");
}
