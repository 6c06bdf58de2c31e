/*
 * Checks how the program registers itself as the handler of its list files: through desktop files
 * below a data folder, or through class keys, kept here in an INI file. The tests write into
 * temporary directories and read the result back, or let gio open a list and compare the arguments
 * the started program recorded. For registerListFileType the outcome depends on whether an
 * installation already covers the type: then the user's own entry is retired, otherwise it is
 * written. Removal tests plant entries of other programs first and check that these survive. The
 * last test clears settings and file type together.
 */
#include "RecordedArguments.h"
#include "app/IniSettingsStore.h"
#include "app/ProgramPaths.h"
#include "app/SettingsFile.h"
#include "options/DesktopListFileType.h"
#include "options/InstalledDesktopFiles.h"
#include "options/ListFileType.h"
#include "options/ListFileTypeKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace talvik::options {
namespace {

// The blank in the folder name makes the quotes in the Exec line necessary.
const QString kExecutable = QStringLiteral("/opt/my tools/talvik");

class DesktopListFileTypeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }
    // SetUp does not create this folder, so install() has to make it and the folders below it.
    QString dataHome() const { return m_home.filePath(QStringLiteral("share")); }
    QTemporaryDir m_home;
};

TEST_F(DesktopListFileTypeTest, WritesTheMimePackageTheDesktopEntryAndTheIcon) {
    const DesktopListFileType type(dataHome());
    ASSERT_TRUE(type.install(kExecutable));

    EXPECT_EQ(type.mimePackagePath(), dataHome() + "/mime/packages/talvik-multirom-list.xml");
    const QString package = QString::fromUtf8(talvik::test::readFile(type.mimePackagePath()));
    EXPECT_TRUE(package.contains(
        QStringLiteral("<mime-type type=\"application/x-talvik-multirom-list\">")));
    EXPECT_TRUE(package.contains(QStringLiteral("<comment>TALVIK MultiROM-list</comment>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.tmr\"/>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<icon name=\"talvik\"/>")));

    EXPECT_EQ(type.desktopEntryPath(), dataHome() + "/applications/talvik-multirom-list.desktop");
    const QStringList entry =
        QString::fromUtf8(talvik::test::readFile(type.desktopEntryPath())).split(QLatin1Char('\n'));
    EXPECT_EQ(entry.first(), QStringLiteral("[Desktop Entry]"));
    // %f is the field code that a launcher replaces with the path of the one file being opened. It
    // stands outside the quotes, which belong to the program's path.
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/opt/my tools/talvik\" %f")));
    // MimeType holds a list, whose entries each end in a semicolon, even when there is just one.
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=application/x-talvik-multirom-list;")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Icon=talvik")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Type=Application")));

    // The base name has to match Icon=talvik in the entry, because the desktop looks icons up by
    // name in the theme folders.
    EXPECT_EQ(type.iconPath(), dataHome() + "/icons/hicolor/scalable/apps/talvik.svg");
    EXPECT_TRUE(talvik::test::readFile(type.iconPath()).contains("<svg"));
}

TEST_F(DesktopListFileTypeTest, RenewsTheEntryWhenTheProgramHasMoved) {
    const DesktopListFileType type(dataHome());
    ASSERT_TRUE(type.install(kExecutable));
    // Installs over the existing entry without a remove() in between, so the old file has to be
    // replaced as a whole; the last check would find a leftover Exec line.
    ASSERT_TRUE(type.install(QStringLiteral("/usr/bin/talvik")));
    const QString entry = QString::fromUtf8(talvik::test::readFile(type.desktopEntryPath()));
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/usr/bin/talvik\" %f")));
    EXPECT_FALSE(entry.contains(kExecutable));
}

TEST_F(DesktopListFileTypeTest, TheDesktopFindsTheTypeByItsPattern) {
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        GTEST_SKIP() << "shared-mime-info is not installed";
    ASSERT_TRUE(DesktopListFileType(dataHome()).install(kExecutable));
    // Has to come before the lookup: the variable tells the MIME database which user data folder
    // to read, here the one just installed into.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    // The file does not exist, and MatchExtension goes by the name alone. The upper-case ending
    // shows that the pattern *.tmr matches without regard to case.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("/x/My List.TMR"),
                                                           QMimeDatabase::MatchExtension);
    EXPECT_EQ(type.name(), QStringLiteral("application/x-talvik-multirom-list"));
    EXPECT_EQ(type.comment(), QStringLiteral("TALVIK MultiROM-list"));
}

// Opening a list through the desktop entry, as a file manager does, hands the program the
// list's path as its one first argument, blanks and all.
TEST_F(DesktopListFileTypeTest, OpeningAListStartsTheProgramWithItsWholePath) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty()) GTEST_SKIP() << "no desktop launcher to open the entry with";
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("my tools"))));
    // The blank and the dollar sign are part of the program's file name. If the launcher split the
    // Exec line at the blank or expanded $HOME, it would look for a different file and the
    // recorder would not run.
    const QString program = m_home.filePath(QStringLiteral("my tools/talvik $HOME"));
    const QString record = m_home.filePath(QStringLiteral("record"));
    ASSERT_TRUE(test::installArgumentRecorder(program, record));
    const DesktopListFileType type(dataHome());
    ASSERT_TRUE(type.install(program));

    // The semicolon, the percent sign and the blanks have to come through unchanged when the
    // launcher puts this path in place of %f.
    const QString list = m_home.filePath(QStringLiteral("my lists/Best of; 100%.TMR"));
    talvik::test::writeFile(list, "[TMR]\n");
    QProcess launcher;
    // `gio launch` is given the desktop entry itself, so this tests the Exec line without the MIME
    // type lookup or the desktop's caches.
    launcher.start(gio, {QStringLiteral("launch"), type.desktopEntryPath(), list});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    ASSERT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
    // gio can finish before the program it started has written its record, hence a second wait.
    const std::optional<QStringList> args = test::waitForRecordedArguments(record);
    ASSERT_TRUE(args.has_value()) << "the program was not started";
    EXPECT_EQ(*args, QStringList{list});
}

// What a file manager does on a double click: the type found by the file's name, its default
// program chosen from the desktop's caches, the program started with the whole path.
TEST_F(DesktopListFileTypeTest, OpeningAListByItsTypeStartsTheProgram) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // Opening by type takes both caches: the first tool builds the one that leads from "*.tmr" to
    // the MIME type, the second the one that leads from the type to the desktop entry.
    for (const char* tool : {"update-mime-database", "update-desktop-database"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    if (gio.isEmpty()) GTEST_SKIP() << "no desktop launcher to open the list with";
    const QString program = m_home.filePath(QStringLiteral("talvik"));
    const QString record = m_home.filePath(QStringLiteral("record"));
    ASSERT_TRUE(test::installArgumentRecorder(program, record));
    ASSERT_TRUE(DesktopListFileType(dataHome()).install(program));

    const QString list = m_home.filePath(QStringLiteral("a b/list.tmr"));
    talvik::test::writeFile(list, "TALVIK v1.0 MultiROM-List\r\n");
    QProcess launcher;
    // Starts from the real environment so that gio keeps the variables it needs, such as PATH and
    // the session's; two folders are then redirected.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Sends gio to the temporary data folder, where the entry and its caches are, and not to the
    // user's own.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    // No one's own choices of default programs take part.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    launcher.setProcessEnvironment(environment);
    // `gio open` gets the list and no desktop entry, so the program runs only if the type and its
    // default program are found.
    launcher.start(gio, {QStringLiteral("open"), list});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    ASSERT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
    const std::optional<QStringList> args = test::waitForRecordedArguments(record);
    ASSERT_TRUE(args.has_value()) << "the program was not started";
    EXPECT_EQ(*args, QStringList{list});
}

TEST_F(DesktopListFileTypeTest, RemovesOnlyWhatItWrote) {
    const DesktopListFileType type(dataHome());
    ASSERT_TRUE(type.install(kExecutable));
    // These lie in the same two folders as the program's own files, so a removal that cleared
    // whole folders would take them too.
    const QString otherPackage = dataHome() + "/mime/packages/other.xml";
    const QString otherEntry = dataHome() + "/applications/other.desktop";
    talvik::test::writeFile(otherPackage, "<mime-info/>");
    talvik::test::writeFile(otherEntry, "[Desktop Entry]\n");
    // update-mime-database writes one such file for each type it finds in the packages. It is not
    // among the files install() writes itself, so it goes away only when the tool runs again after
    // the package is deleted.
    const QString generated = dataHome() + "/mime/application/x-talvik-multirom-list.xml";
    const bool hasTool =
        !QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty();
    // Makes sure there is something to disappear; without the tool the file never existed and the
    // later check on it holds trivially.
    if (hasTool) EXPECT_TRUE(QFileInfo::exists(generated));

    type.remove();
    EXPECT_FALSE(QFileInfo::exists(type.mimePackagePath()));
    EXPECT_FALSE(QFileInfo::exists(type.desktopEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(type.iconPath()));
    EXPECT_FALSE(QFileInfo::exists(generated));  // the desktop's cache no longer knows it
    EXPECT_TRUE(QFileInfo::exists(otherPackage));
    EXPECT_TRUE(QFileInfo::exists(otherEntry));
}

// A prefix laid out as an installation leaves it: PREFIX/bin/talvik and the desktop files below
// PREFIX/share.
class InstalledListFileTypeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString prefix() const { return m_dir.filePath(QStringLiteral("prefix")); }
    QString share() const { return prefix() + QStringLiteral("/share"); }
    QString executable() const { return prefix() + QStringLiteral("/bin/talvik"); }
    // Lays out the program and, as asked, either desktop file, so that half an installation can be
    // built. The entry is just a header: the tests that use it depend on its being there, not on
    // an Exec line.
    void install(bool entry, bool mimePackage) const {
        talvik::test::writeFile(executable(), "program");
        if (entry)
            talvik::test::writeFile(share() + '/' + kInstalledDesktopEntry, "[Desktop Entry]\n");
        if (mimePackage)
            talvik::test::writeFile(share() + '/' + kInstalledMimePackage,
                                    DesktopListFileType::mimePackage());
    }
    QTemporaryDir m_dir;
};

TEST_F(InstalledListFileTypeTest, CountsOnlyWhereTheDesktopReadsTheWholeInstallation) {
    // Counts as registered only when the entry, the MIME package and a data folder the desktop
    // reads are all there; each failing case takes away exactly one of the three.
    const struct {
        const char* what;
        bool entry;
        bool mimePackage;
        bool shareRead;
        bool expected;
    } cases[] = {
        {"installed where the desktop reads", true, true, true, true},
        {"installed into a prefix the desktop does not read", true, true, false, false},
        {"the desktop entry is missing", false, true, true, false},
        {"the MIME package is missing", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before wrote. Otherwise the third case would still find the desktop
        // entry of the second and come out true.
        QDir(prefix()).removeRecursively();
        install(c.entry, c.mimePackage);
        // The trailing slash on the prefix's share folder is deliberate input: the folder has to
        // be recognized although share() itself is spelled without it.
        const QStringList dirs{m_dir.filePath(QStringLiteral("home/.local/share")),
                               c.shareRead ? share() + '/' : QStringLiteral("/usr/share")};
        EXPECT_EQ(installationRegistersListFileType(executable(), dirs), c.expected);
    }
}

TEST_F(InstalledListFileTypeTest, ADataFolderReachedThroughALinkCounts) {
    install(true, true);
    const QString link = m_dir.filePath(QStringLiteral("linked-share"));
    ASSERT_TRUE(QFile::link(share(), link));
    // The link's path has no text in common with PREFIX/share beyond the temporary directory, so
    // the folders have to be compared after links are resolved, not as strings.
    EXPECT_TRUE(installationRegistersListFileType(executable(), {link}));
}

// A build tree started once registered itself for the user; the installed program writes
// nothing and takes that entry away, which would otherwise open lists with the build tree.
TEST_F(InstalledListFileTypeTest, TheInstalledProgramRegistersNothingAndRetiresAnOldEntry) {
    install(true, true);
    const QString dataHome = m_dir.filePath(QStringLiteral("home/.local/share"));
    const DesktopListFileType own(dataHome);
    // This program need not exist; its path is merely written into the entry that is to be
    // retired.
    ASSERT_TRUE(own.install(QStringLiteral("/home/me/talvik/build/default/bin/talvik")));

    ListFileTypePlaces places;
    places.executable = executable();
    places.dataHome = dataHome;
    // With share() in the list the installation counts, so registerListFileType succeeds by
    // removing the user's own files and leaving the installed ones.
    places.desktopDataDirs = {dataHome, share()};
    EXPECT_TRUE(registerListFileType(places));
    EXPECT_FALSE(QFileInfo::exists(own.desktopEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(own.mimePackagePath()));
    EXPECT_TRUE(QFileInfo::exists(share() + '/' + kInstalledDesktopEntry));

    // The same program is now in a prefix the desktop does not read, so its installed files have
    // no effect and it has to register itself in the user's folder again.
    places.desktopDataDirs = {dataHome};
    ASSERT_TRUE(registerListFileType(places));
    EXPECT_TRUE(QString::fromUtf8(talvik::test::readFile(own.desktopEntryPath()))
                    .contains(QStringLiteral("Exec=\"") + executable() + QStringLiteral("\" %f")));
}

// Installed into the user's own data folder (--prefix ~/.local): the icon there is the
// installation's, and stays.
TEST_F(InstalledListFileTypeTest, AnInstallationIntoTheUsersDataFolderKeepsItsIcon) {
    install(true, true);
    // Refers to the very folder the installation occupies. Retiring the user's own files, as in
    // the test before, would here delete files of the installation.
    const DesktopListFileType own(share());
    // install() of this fixture lays out no icon, so one is added for the check that it stays.
    talvik::test::writeFile(own.iconPath(), "<svg/>");
    ListFileTypePlaces places;
    places.executable = executable();
    places.dataHome = share();
    places.desktopDataDirs = {share(), QStringLiteral("/usr/share")};
    EXPECT_TRUE(registerListFileType(places));
    EXPECT_TRUE(QFileInfo::exists(own.iconPath()));
    EXPECT_TRUE(QFileInfo::exists(share() + '/' + kInstalledDesktopEntry));
    EXPECT_TRUE(QFileInfo::exists(share() + '/' + kInstalledMimePackage));
}

struct ExecCase {
    const char* path;
    const char* quoted;
};

// Shows the path in a failure message, which is easier to match to a case than the struct's bytes.
void PrintTo(const ExecCase& c, std::ostream* os) {
    *os << c.path;
}

class ExecArgument : public ::testing::TestWithParam<ExecCase> {};

// Two layers of escaping add up. Inside the quotes of an Exec argument, a double quote, backtick,
// dollar sign or backslash gets a backslash before it; then each backslash is doubled, because the
// desktop file's string values have escapes of their own. So $ becomes \$ and then \\$, and a
// single backslash becomes two and then four. A percent sign is doubled instead, or it would be
// read as the start of a field code.
TEST_P(ExecArgument, QuotesAndEscapesSoThePathArrivesWhole) {
    EXPECT_EQ(DesktopListFileType::execArgument(QString::fromUtf8(GetParam().path)),
              QString::fromUtf8(GetParam().quoted));
}

INSTANTIATE_TEST_SUITE_P(Paths, ExecArgument,
                         ::testing::Values(ExecCase{"/usr/bin/talvik", R"("/usr/bin/talvik")"},
                                           ExecCase{"/a b/talvik", R"("/a b/talvik")"},
                                           ExecCase{"/a$HOME/t", R"("/a\\$HOME/t")"},
                                           ExecCase{"/a\"b`c/t", R"("/a\\"b\\`c/t")"},
                                           ExecCase{"/a\\b/t", R"("/a\\\\b/t")"},
                                           ExecCase{"/100%/t", R"("/100%%/t")"}));

TEST(DesktopEntry, RefusesAPathItCannotCarry) {
    // A desktop entry is made of lines, so a path with a line break would end the Exec line early.
    // An empty text is how desktopEntry() reports the refusal.
    EXPECT_TRUE(DesktopListFileType::desktopEntry(QStringLiteral("/a\nb/talvik")).isEmpty());
    EXPECT_TRUE(DesktopListFileType::desktopEntry(QString()).isEmpty());
    QTemporaryDir home;
    // install() passes the refusal on as false, so its caller learns that nothing will open the
    // lists.
    EXPECT_FALSE(DesktopListFileType(home.path()).install(QStringLiteral("/a\nb/talvik")));
}

class ListFileTypeKeysTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QSettings classes() const {
        return QSettings(m_dir.filePath(QStringLiteral("classes.ini")), QSettings::IniFormat);
    }
    QTemporaryDir m_dir;
};

TEST_F(ListFileTypeKeysTest, WritesTheFourKeysWithAQuotedPath) {
    // An INI file takes the place of the registry, so the test runs on every platform. "Default"
    // is the name by which QSettings reaches the unnamed default value of a registry key.
    QSettings keys(m_dir.filePath(QStringLiteral("classes.ini")), QSettings::IniFormat);
    ASSERT_TRUE(writeListFileTypeKeys(keys, QStringLiteral("C:/Program Files/TALVIK/talvik.exe"),
                                      QStringLiteral("C:/Program Files/TALVIK/talvik.exe")));
    // The extension merely names a class; description, icon and command hang below that class,
    // which is why the other keys start with tmr_auto_file.
    EXPECT_EQ(keys.value(".tmr/Default").toString(), QStringLiteral("tmr_auto_file"));
    EXPECT_EQ(keys.value("tmr_auto_file/Default").toString(),
              QStringLiteral("TALVIK MultiROM-list"));
    // The icon path is stored without quotes, unlike the command. toNativeSeparators gives
    // backslashes on Windows and leaves the path alone elsewhere, so the expected value goes
    // through it too.
    EXPECT_EQ(keys.value("tmr_auto_file/DefaultIcon/Default").toString(),
              QDir::toNativeSeparators(QStringLiteral("C:/Program Files/TALVIK/talvik.exe")));
    // On Windows the value reads "C:\Program Files\TALVIK\talvik.exe" "%1". The shell puts the
    // list's path in place of %1, and the quotes around it keep a path with blanks in one
    // argument.
    EXPECT_EQ(keys.value("tmr_auto_file/shell/open/command/Default").toString(),
              QLatin1Char('"') +
                  QDir::toNativeSeparators(QStringLiteral("C:/Program Files/TALVIK/talvik.exe")) +
                  QStringLiteral("\" \"%1\""));
}

TEST_F(ListFileTypeKeysTest, WritesNothingWithoutAnExecutable) {
    QSettings keys(m_dir.filePath(QStringLiteral("classes.ini")), QSettings::IniFormat);
    // An icon is given, so the missing program alone has to cause the refusal, and it has to come
    // before the first key is written.
    EXPECT_FALSE(writeListFileTypeKeys(keys, QString(), QStringLiteral("icon.exe")));
    EXPECT_TRUE(keys.allKeys().isEmpty());
}

TEST_F(ListFileTypeKeysTest, RemovalLeavesOtherProgramsEntries) {
    QSettings keys(m_dir.filePath(QStringLiteral("classes.ini")), QSettings::IniFormat);
    keys.setValue(".gbc/Default", "other_file");
    ASSERT_TRUE(writeListFileTypeKeys(keys, QStringLiteral("C:/t/talvik.exe"), QString()));
    // An empty icon path leaves the icon key out; it is not written with an empty value.
    EXPECT_FALSE(keys.contains("tmr_auto_file/DefaultIcon/Default"));

    removeListFileTypeKeys(keys);
    // Comparing the whole key list shows both that the foreign key stays and that none of the
    // program's own is left.
    EXPECT_EQ(keys.allKeys(), QStringList{QStringLiteral(".gbc/Default")});

    ASSERT_TRUE(writeListFileTypeKeys(keys, QStringLiteral("C:/t/talvik.exe"), QString()));
    // Another program's value below the shared extension key. Removal may therefore take the
    // default value of .tmr but not the whole group, while tmr_auto_file belongs to this program
    // and goes entirely.
    keys.setValue(".tmr/OpenWithProgids/other", "");
    removeListFileTypeKeys(keys);
    EXPECT_FALSE(keys.contains(".tmr/Default"));
    EXPECT_TRUE(keys.contains(".tmr/OpenWithProgids/other"));
    EXPECT_TRUE(keys.childGroups().contains(QStringLiteral(".tmr")));
    EXPECT_FALSE(keys.childGroups().contains(QStringLiteral("tmr_auto_file")));
}

TEST(ProgramEntries, ClearingLeavesNoSettingsAndNoFileType) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ProgramPaths paths = ProgramPaths::resolve(home.path(), home.path());
    const ListFileTypePlaces places = listFileTypePlaces(paths, kExecutable);
    // The places have to follow the temporary home; otherwise the registration below would write
    // into the user's real data folder.
    EXPECT_TRUE(places.dataHome.startsWith(home.path()));
    ASSERT_TRUE(registerListFileType(places));
    EXPECT_TRUE(QFileInfo::exists(DesktopListFileType(places.dataHome).desktopEntryPath()));

    {
        IniSettingsStore store(paths.settingsFile());
        // The settings file does not exist yet, so loading is what fills the store with the keys,
        // and flush() then writes them out.
        loadSettings(store, nullptr, 2, ScreenGeometry{});
        ASSERT_TRUE(store.flush(nullptr));
    }
    // Opened only after the first store is gone, so it sees just what reached the file.
    IniSettingsStore store(paths.settingsFile());
    // Without this the checks for missing keys at the end would pass even if nothing had ever been
    // saved.
    ASSERT_TRUE(store.keyExists(searchDirsKey()));
    removeProgramEntries(store, places);

    // Reads the file afresh: the test calls no flush() after the removal, so removeProgramEntries
    // has to bring the change to disk itself.
    const IniSettingsStore reread(paths.settingsFile());
    EXPECT_FALSE(reread.keyExists(mainKey()));
    EXPECT_FALSE(reread.keyExists(searchDirsKey()));
    EXPECT_FALSE(reread.keyExists(columnWidthsKey()));
    const DesktopListFileType type(places.dataHome);
    EXPECT_FALSE(QFileInfo::exists(type.mimePackagePath()));
    EXPECT_FALSE(QFileInfo::exists(type.desktopEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(type.iconPath()));
}

}  // namespace
}  // namespace talvik::options
