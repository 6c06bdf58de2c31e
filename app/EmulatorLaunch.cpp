/*
 * Builds the command that opens a ROM in the configured emulator and starts it detached.
 * emulatorCommand() settles the whole command without launching anything, with the command-line
 * form and the short-path lookup passed in; runInEmulator() supplies the system's own and hands
 * QProcess the one field that form fills.
 */
#include "app/EmulatorLaunch.h"

#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace talvik {

std::optional<EmulatorCommand> emulatorCommand(const Settings& settings, const QString& romPath,
                                               CommandLineForm form,
                                               const ShortPathLookup& shortPath) {
    if (romPath.isEmpty() || settings.emulator.isEmpty()) return std::nullopt;
    if (!QFileInfo(settings.emulator).isFile()) return std::nullopt;

    QString path = romPath;
    if (settings.EmuDosName && shortPath) {
        // A failed lookup keeps the long path, so a ROM without a short name still starts.
        if (const std::optional<QString> shortForm = shortPath(romPath)) path = *shortForm;
    }
    EmulatorCommand command;
    command.program = settings.emulator;
    if (form == CommandLineForm::WindowsString) {
        const QString quote = settings.EmuQuotes ? QStringLiteral("\"") : QString();
        // Windows gets one raw string, so a path with spaces needs the quotes to stay a single
        // argument; an argument list keeps its boundaries by itself.
        command.windowsArguments = quote + path + quote;
    } else {
        command.arguments << path;
    }
    return command;
}

std::optional<QString> systemShortPath(const QString& path) {
#ifdef Q_OS_WIN
    wchar_t buffer[256];
    const std::wstring longPath = path.toStdWString();
    const DWORD length = GetShortPathNameW(longPath.c_str(), buffer, 256);
    // On success the length leaves out the terminating null, so 255 is the most that fits; a
    // larger result is the size needed, not a path.
    if (length == 0 || length > 255) return std::nullopt;
    return QString::fromWCharArray(buffer, static_cast<int>(length));
#else
    Q_UNUSED(path);
    return std::nullopt;
#endif
}

CommandLineForm systemCommandLineForm() {
#ifdef Q_OS_WIN
    return CommandLineForm::WindowsString;
#else
    return CommandLineForm::ArgumentList;
#endif
}

bool runInEmulator(const Settings& settings, const QString& romPath) {
    const std::optional<EmulatorCommand> command =
        emulatorCommand(settings, romPath, systemCommandLineForm(), &systemShortPath);
    if (!command) return false;
    QProcess process;
    process.setProgram(command->program);
#ifdef Q_OS_WIN
    process.setNativeArguments(command->windowsArguments);
#else
    process.setArguments(command->arguments);
#endif
    return process.startDetached();
}

}  // namespace talvik
