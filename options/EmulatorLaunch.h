#pragma once

#include "app/Settings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace talvik::options {

// How a command line reaches a new process: Windows hands over one string that the emulator
// splits itself, everywhere else the arguments travel as a list and need no quoting.
enum class CommandLineForm { ArgumentList, WindowsString };

// The process "Run in Emulator" starts. Never a shell: nothing in a file name is interpreted.
struct EmulatorCommand {
    QString program;           // the `emulator` setting as stored
    QStringList arguments;     // ArgumentList form: the ROM's path, whole
    QString windowsArguments;  // WindowsString form: the path, quoted when EmuQuotes asks
};

// The short 8.3 form of a path, or nothing when the system has none for it.
using ShortPathLookup = std::function<std::optional<QString>(const QString& path)>;

// Nothing when there is no ROM (empty library) or the emulator file does not exist.
std::optional<EmulatorCommand> emulatorCommand(const Settings& settings, const QString& romPath,
                                               CommandLineForm form,
                                               const ShortPathLookup& shortPath);

// The system's own short form: Windows only, with room for 255 characters.
std::optional<QString> systemShortPath(const QString& path);
CommandLineForm systemCommandLineForm();

enum class EmulatorStart {
    Started,
    NoRom,            // an empty library: nothing to run, nothing to say
    NoEmulatorSet,    // the options name no emulator
    EmulatorMissing,  // the emulator named is not there (any more)
    NotStarted,       // the system would not start it
};

// "Run in Emulator": starts the emulator for the ROM without waiting for it.
EmulatorStart runInEmulator(const Settings& settings, const QString& romPath);
// What the user is told when the emulator did not start; empty when there is nothing to tell.
QString emulatorStartProblem(EmulatorStart result, const QString& emulator);

}  // namespace talvik::options
