/*
 * Checks how a ROM path becomes an emulator's command line and then a running process. The command
 * tests only build commands, with a fixed short-path function and an emulator file that is never
 * started. The run tests put a recorder program in the emulator's place, start it and compare the
 * arguments it received with the ROM path. Both kinds keep the emulator file in a temporary
 * directory made anew for each test, since without such a file no command is built and nothing is
 * started.
 */
#include "RecordedArguments.h"
#include "options/EmulatorLaunch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace talvik::options {
namespace {

const QString kRom = QStringLiteral("C:/My Games/Tetris DX.gbc");
const QString kShortRom = QStringLiteral("C:/MYGAME~1/TETRIS~1.GBC");

// Knows a short form for kRom alone, so the DOS name cases do not depend on the system's own short
// names, and a different path exercises the fallback to the long one.
std::optional<QString> fakeShortPath(const QString& path) {
    if (path == kRom) return kShortRom;
    return std::nullopt;
}

class EmulatorCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_settings.emulator = m_dir.filePath(QStringLiteral("emu.exe"));
        talvik::test::writeFile(m_settings.emulator, "MZ");
    }
    QTemporaryDir m_dir;
    Settings m_settings;
};

struct CommandCase {
    bool quotes;
    bool dosName;
    const char* windowsArguments;
    // Holds no quotes even where `quotes` is set: a list element is already one argument, so added
    // quotes would become part of the file name.
    const char* listArgument;
};

// GoogleTest picks this up by argument-dependent lookup and names the options in a failure
// message, not the struct's bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << (c.quotes ? "quoted" : "unquoted") << (c.dosName ? ", DOS name" : ", long name");
}

class EmulatorCommandForms : public EmulatorCommandTest,
                             public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EmulatorCommandForms, PassesThePathWholeInEachForm) {
    const CommandCase& c = GetParam();
    m_settings.EmuQuotes = c.quotes;
    m_settings.EmuDosName = c.dosName;

    const auto windows =
        emulatorCommand(m_settings, kRom, CommandLineForm::WindowsString, &fakeShortPath);
    ASSERT_TRUE(windows.has_value());
    EXPECT_EQ(windows->program, m_settings.emulator);
    EXPECT_EQ(windows->windowsArguments, QString::fromUtf8(c.windowsArguments));

    const auto list =
        emulatorCommand(m_settings, kRom, CommandLineForm::ArgumentList, &fakeShortPath);
    ASSERT_TRUE(list.has_value());
    // Comparing with a one-element list also catches a split at the blanks, which would give
    // "C:/My", "Games/Tetris" and "DX.gbc".
    EXPECT_EQ(list->arguments, QStringList{QString::fromUtf8(c.listArgument)});
}

INSTANTIATE_TEST_SUITE_P(
    Options, EmulatorCommandForms,
    ::testing::Values(
        CommandCase{true, false, "\"C:/My Games/Tetris DX.gbc\"", "C:/My Games/Tetris DX.gbc"},
        CommandCase{true, true, "\"C:/MYGAME~1/TETRIS~1.GBC\"", "C:/MYGAME~1/TETRIS~1.GBC"},
        CommandCase{false, false, "C:/My Games/Tetris DX.gbc", "C:/My Games/Tetris DX.gbc"},
        CommandCase{false, true, "C:/MYGAME~1/TETRIS~1.GBC", "C:/MYGAME~1/TETRIS~1.GBC"}));

TEST_F(EmulatorCommandTest, KeepsTheLongPathWhenThereIsNoShortForm) {
    m_settings.EmuDosName = true;
    const QString other = QStringLiteral("D:/No Short/Form.gb");
    const auto command =
        emulatorCommand(m_settings, other, CommandLineForm::WindowsString, &fakeShortPath);
    ASSERT_TRUE(command.has_value());
    // The expected quotes rest on the default of EmuQuotes, which this test leaves alone.
    EXPECT_EQ(command->windowsArguments, QLatin1Char('"') + other + QLatin1Char('"'));
}

TEST_F(EmulatorCommandTest, IsSilentWithoutRomOrEmulatorFile) {
    const auto form = CommandLineForm::ArgumentList;
    EXPECT_FALSE(emulatorCommand(m_settings, QString(), form, &fakeShortPath));

    // Each case changes its own copy, so a refusal has a single cause and m_settings stays intact
    // for the next one.
    Settings none = m_settings;
    none.emulator.clear();
    EXPECT_FALSE(emulatorCommand(none, kRom, form, &fakeShortPath));

    Settings folder = m_settings;
    // A folder exists but is no program, so a bare existence check would not be enough.
    folder.emulator = m_dir.path();
    EXPECT_FALSE(emulatorCommand(folder, kRom, form, &fakeShortPath));

    ASSERT_TRUE(QFile::remove(m_settings.emulator));  // deleted since it was chosen
    EXPECT_FALSE(emulatorCommand(m_settings, kRom, form, &fakeShortPath));
}

// The stand-in emulator lives in a folder with a blank and is given a ROM whose name would do
// harm if anything on the way were a shell.
class RunInEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString emuDir = m_dir.filePath(QStringLiteral("emu dir"));
        const QString romDir = m_dir.filePath(QStringLiteral("my roms"));
        ASSERT_TRUE(QDir().mkpath(emuDir) && QDir().mkpath(romDir));
        m_settings.emulator = emuDir + QStringLiteral("/recorder");
        m_record = m_dir.filePath(QStringLiteral("record"));
        ASSERT_TRUE(test::installArgumentRecorder(m_settings.emulator, m_record));
        // Unquoted in a shell, the semicolon would end the command and `touch` would create
        // "harm"; the $(...) part would create "harm2" even inside double quotes.
        m_rom = romDir + QStringLiteral("/Tetris DX; touch 'harm' $(touch harm2).gbc");
        talvik::test::writeFile(m_rom, "rom");
    }

    QTemporaryDir m_dir;
    Settings m_settings;
    QString m_rom;
    QString m_record;
};

TEST_F(RunInEmulatorTest, StartsTheEmulatorWithThePathAsOneArgumentForEveryOption) {
    for (const bool quotes : {true, false}) {
        for (const bool dosName : {true, false}) {
            m_settings.EmuQuotes = quotes;
            m_settings.EmuDosName = dosName;
            ASSERT_EQ(runInEmulator(m_settings, m_rom), EmulatorStart::Started)
                << quotes << dosName;
            // The recorder runs as a process of its own and may write after runInEmulator has
            // returned, so the record has to be waited for.
            const std::optional<QStringList> args = test::waitForRecordedArguments(m_record);
            ASSERT_TRUE(args.has_value()) << "the stand-in emulator never ran";
            // The long path is expected with dosName set too, which holds where the system offers
            // no short form for it.
            EXPECT_EQ(*args, QStringList{m_rom}) << quotes << dosName;
        }
    }
    // Both names are relative, so a shell started from the test's working directory would leave
    // the files here.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("harm"))));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("harm2"))));
}

TEST_F(RunInEmulatorTest, StartsNothingAndSaysWhyWhenThereIsNoEmulator) {
    // The emulator is still in place here, so the missing ROM alone decides the result; its
    // problem text is empty because there is nothing to tell the user.
    EXPECT_EQ(runInEmulator(m_settings, QString()), EmulatorStart::NoRom);
    EXPECT_TRUE(emulatorStartProblem(EmulatorStart::NoRom, m_settings.emulator).isEmpty());
    const QString emulator = m_settings.emulator;
    m_settings.emulator.clear();
    EXPECT_EQ(runInEmulator(m_settings, m_rom), EmulatorStart::NoEmulatorSet);
    m_settings.emulator = emulator;
    ASSERT_TRUE(QFile::remove(emulator));
    EXPECT_EQ(runInEmulator(m_settings, m_rom), EmulatorStart::EmulatorMissing);
    EXPECT_EQ(emulatorStartProblem(EmulatorStart::EmulatorMissing, emulator),
              "The emulator \"" + emulator +
                  "\" does not exist. Choose another one under \"Emulator\" in the options.");
    // A file that is there but is no program.
    talvik::test::writeFile(emulator, "not a program");
    // Without execute permission the file passes the existence check, and the failure shows only
    // when the process is started.
    QFile::setPermissions(emulator, QFileDevice::ReadOwner);
    EXPECT_EQ(runInEmulator(m_settings, m_rom), EmulatorStart::NotStarted);
    // Gives a process that did start after all some time to write its record, so that the absence
    // checked next means something.
    QThread::msleep(100);
    EXPECT_FALSE(QFileInfo::exists(m_record));
}

}  // namespace
}  // namespace talvik::options
