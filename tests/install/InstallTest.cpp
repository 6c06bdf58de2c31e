/*
 * Installs the build tree into a temporary folder with CMake and tests the result as a user's
 * desktop would meet it. The fixture makes a new installation before each test, and the tests then
 * look for the files, start the installed command line and compare the desktop files with what the
 * program itself holds. External programs go through one helper that turns each outcome into an
 * exit code and captured text. The paths of CMake and of the build tree are compiled in as macros,
 * so the build tree must still be there when the tests run.
 */
#include "options/DesktopListFileType.h"
#include "options/InstalledDesktopFiles.h"
#include "options/ProgramIcon.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace talvik {
namespace {

// The exit code stays -1 unless the process ended by itself, so a timeout, a crash or a failed
// start can't pass for success.
struct ProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects both output streams.
ProcessRun run(const QString& program, const QStringList& args) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the prefix, so a value left over from a packaging build would
    // send the files outside the temporary folder.
    environment.remove(QStringLiteral("DESTDIR"));
    process.setProcessEnvironment(environment);
    process.start(program, args);
    ProcessRun result;
    // The limit is 60 seconds. A program that can't be started also ends up here, and one that is
    // still running is killed when the QProcess goes out of scope. The texts stay empty in these
    // cases.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Width and height from a PNG's header chunk.
std::pair<int, int> pngSize(const QByteArray& png) {
    // The first 24 bytes hold the 8-byte signature, the chunk's length and type, then width at 16
    // and height at 20. Anything shorter gives {0, 0}, which matches no expected size.
    if (png.size() < 24 || !png.startsWith("\x89PNG")) return {0, 0};
    // PNG numbers are big-endian. The casts keep bytes from 0x80 up from turning negative where
    // char is signed. Bytes 00 00 01 00 give 1 << 8 = 256.
    const auto word = [&png](int at) {
        return (quint8(png[at]) << 24) | (quint8(png[at + 1]) << 16) | (quint8(png[at + 2]) << 8) |
               quint8(png[at + 3]);
    };
    return {word(16), word(20)};
}

// Gives the value of the first line that begins with the key and an equals sign, or an empty
// string if there is none. With the sign included, "Icon" doesn't match a line such as
// "Icon[de]=...".
QString entryValue(const QString& entry, const QString& key) {
    for (const QString& line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
    return {};
}

class InstalledProgram : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test works on a half-made
    // installation.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const ProcessRun install =
            run(QStringLiteral(TALVIK_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(TALVIK_BUILD_TREE),
                 QStringLiteral("--prefix"), prefix()});
        ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    }
    // A subfolder, so that lists, images and the home folder of a test lie beside the installation
    // and not in it.
    QString prefix() const { return m_dir.filePath(QStringLiteral("prefix")); }
    QString installed(const char* path) const {
        return prefix() + QLatin1Char('/') + QLatin1String(path);
    }
    QTemporaryDir m_dir;
};

TEST_F(InstalledProgram, EveryFileLandsWhereTheDesktopAndTheProgramLook) {
    for (const char* path :
         {"bin/talvik", "bin/talvik-cli", "share/talvik/talvikmenu.gbc", "share/talvik/TALVIK.INI",
          "share/applications/org.talvik.talvik.desktop", "share/mime/packages/talvik.xml",
          "share/metainfo/org.talvik.talvik.metainfo.xml",
          "share/icons/hicolor/scalable/apps/talvik.svg", "share/man/man1/talvik.1.gz",
          "share/man/man1/talvik-cli.1.gz", "share/doc/talvik/copyright"}) {
        // EXPECT rather than ASSERT, so one run names each file that is missing.
        EXPECT_TRUE(QFileInfo::exists(installed(path))) << path;
    }
    // The icon theme picks a PNG by its folder name, so the picture's real size has to agree with
    // it.
    EXPECT_EQ(pngSize(test::readFile(installed("share/icons/hicolor/48x48/apps/talvik.png"))),
              std::make_pair(48, 48));
    EXPECT_EQ(pngSize(test::readFile(installed("share/icons/hicolor/256x256/apps/talvik.png"))),
              std::make_pair(256, 256));
    // A plain install refreshes the caches, so the desktop knows the type at once.
    EXPECT_TRUE(QString::fromUtf8(test::readFile(installed("share/applications/mimeinfo.cache")))
                    .contains(QStringLiteral("application/x-talvik-multirom-list=org.talvik."
                                             "talvik.desktop;")));
    // This cache is written by update-mime-database and is not copied from the build, so its
    // presence shows that the tool ran.
    EXPECT_TRUE(QFileInfo::exists(installed("share/mime/mime.cache")));
}

// The installed command line finds the menu program in share/talvik: nothing of it is in the
// home folder nor beside the executable.
TEST_F(InstalledProgram, TheCommandLineRunsAndBuildsWithTheInstalledMenu) {
    const QString cli = installed("bin/talvik-cli");
    const ProcessRun version = run(cli, {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // Standard output is compared whole: a warning or an extra line there fails the test too.
    EXPECT_EQ(version.out, QStringLiteral("talvik-cli " TALVIK_VERSION "\n"));

    // The version is checked before this point because it needs no ROM; the rest does.
    TALVIK_REQUIRE_CORPUS();
    const QString rom = test::sharedRom(QStringLiteral("geometrix.gbc"));
    const ProcessRun info = run(cli, {QStringLiteral("rom-info"), rom});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    // The title is padded with blanks to 14 characters. The key is the global checksum C93F
    // followed by the header checksum 15.
    EXPECT_TRUE(info.out.contains(QStringLiteral("\"GEOMETRIX     \"  C93F15")))
        << info.out.toStdString();

    // A list with one ROM, written by hand in the saved format. Its path is filled in at %1, since
    // the corpus may lie anywhere.
    const QString list = m_dir.filePath(QStringLiteral("one.tmr"));
    test::writeFile(list, QStringLiteral("TALVIK v1.0 MultiROM-List\r\n!!! Do not modify !!!\r\n"
                                         "1\r\nGEOMETRIX\r\n%1\r\nC93F15\r\nZZ\r\nYes\r\nNo\r\n"
                                         "0.25\r\n-\r\n\r\n32768\r\n8192\r\n\r\n\r\n\r\n\r\n")
                              .arg(rom)
                              .toUtf8());
    const QString image = m_dir.filePath(QStringLiteral("image.gbc"));
    const ProcessRun build =
        run(cli, {QStringLiteral("--home"), m_dir.filePath(QStringLiteral("home")),
                  QStringLiteral("build"), list, QStringLiteral("-o"), image});
    ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
    const QByteArray built = test::readFile(image);
    // The cartridge title begins at 0x134 in the Game Boy header; "TALVIK MENU" is 11 bytes long.
    EXPECT_EQ(built.mid(0x134, 11), QByteArray("TALVIK MENU"));
    // The menu fills the first 32768 bytes and the ROM follows. Everything up to the end of the
    // image is compared, so padding after the ROM would fail as well.
    EXPECT_EQ(built.mid(32768), test::readFile(rom));
}

// The installed type is the one the program registers when it is not installed, and the
// program recognises its installation by the files that are really installed.
TEST_F(InstalledProgram, TheDesktopFilesAgreeWithTheProgram) {
    EXPECT_EQ(test::readFile(installed("share/mime/packages/talvik.xml")),
              options::DesktopListFileType::mimePackage());
    EXPECT_EQ(test::readFile(installed("share/icons/hicolor/scalable/apps/talvik.svg")),
              options::programIconSvg());
    const QString entry = QString::fromUtf8(
        test::readFile(installed("share/applications/org.talvik.talvik.desktop")));
    // MimeType is a list in the desktop entry format, hence the semicolon after its single value.
    EXPECT_EQ(entryValue(entry, QStringLiteral("MimeType")),
              QLatin1String(options::kListFileMimeType) + QLatin1Char(';'));
    EXPECT_EQ(entryValue(entry, QStringLiteral("Exec")), QStringLiteral("talvik %f"));
    EXPECT_EQ(entryValue(entry, QStringLiteral("Icon")), QStringLiteral("talvik"));
    EXPECT_TRUE(
        options::installationRegistersListFileType(installed("bin/talvik"), {installed("share")}));
}

// Each validator is an external tool, and a zero exit code is taken as its approval.
TEST_F(InstalledProgram, TheDesktopEntryAndTheAppStreamDataValidate) {
    const struct {
        const char* tool;
        QStringList args;
    } validators[] = {
        {"desktop-file-validate", {installed("share/applications/org.talvik.talvik.desktop")}},
        {"appstreamcli",
         {QStringLiteral("validate"), QStringLiteral("--no-net"),
          installed("share/metainfo/org.talvik.talvik.metainfo.xml")}},
    };
    for (const auto& v : validators) {
        const QString tool = QStandardPaths::findExecutable(QLatin1String(v.tool));
        // GTEST_SKIP returns from the test body, so validators further down the table are not run
        // either.
        if (tool.isEmpty()) GTEST_SKIP() << v.tool << " is not installed";
        const ProcessRun check = run(tool, v.args);
        // Both streams are shown because the tools differ in where they write their findings.
        EXPECT_EQ(check.exitCode, 0) << v.tool << ": " << (check.out + check.err).toStdString();
    }
}

}  // namespace
}  // namespace talvik
