/*
 * Builds the command for running a ROM in the configured emulator and starts it detached.
 * emulatorCommand makes the command from its arguments and a check that the emulator file exists;
 * the form and the short-path lookup are passed in, so either form can be built on any system.
 * runInEmulator supplies the system's own choices and turns each outcome into a result that
 * emulatorStartProblem words for the user.
 */
#include "options/EmulatorLaunch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace talvik::options {

std::optional<EmulatorCommand> emulatorCommand(const Settings& settings, const QString& romPath,
                                               CommandLineForm form,
                                               const ShortPathLookup& shortPath) {
    if (romPath.isEmpty() || settings.emulator.isEmpty()) return std::nullopt;
    if (!QFileInfo(settings.emulator).isFile()) return std::nullopt;

    QString path = romPath;
    // Without a lookup, or when it finds no short form, the long path is used instead of giving
    // up.
    if (settings.EmuDosName && shortPath) {
        if (const std::optional<QString> shortForm = shortPath(romPath)) path = *shortForm;
    }
    EmulatorCommand command;
    command.program = settings.emulator;
    if (form == CommandLineForm::WindowsString) {
        const QString quote = settings.EmuQuotes ? QStringLiteral("\"") : QString();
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
    // On success the length excludes the terminating null, so 255 is the most that fits in 256
    // characters. A larger value is the size that would have been needed, and the buffer then
    // holds no usable path.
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

EmulatorStart runInEmulator(const Settings& settings, const QString& romPath) {
    // These two cases are tested ahead of emulatorCommand, which answers all its refusals with
    // nullopt. What remains afterwards can only mean a missing emulator file.
    if (romPath.isEmpty()) return EmulatorStart::NoRom;
    if (settings.emulator.isEmpty()) return EmulatorStart::NoEmulatorSet;
    const std::optional<EmulatorCommand> command =
        emulatorCommand(settings, romPath, systemCommandLineForm(), &systemShortPath);
    if (!command) return EmulatorStart::EmulatorMissing;
    QProcess process;
    process.setProgram(command->program);
#ifdef Q_OS_WIN
    // Native arguments are passed on as they are, so Qt adds no quotes beyond those chosen by
    // EmuQuotes.
    process.setNativeArguments(command->windowsArguments);
#else
    process.setArguments(command->arguments);
#endif
    return process.startDetached() ? EmulatorStart::Started : EmulatorStart::NotStarted;
}

QString emulatorStartProblem(EmulatorStart result, const QString& emulator) {
    const QString named = QLatin1Char('"') + QDir::toNativeSeparators(emulator) + QLatin1Char('"');
    switch (result) {
        case EmulatorStart::Started:
        case EmulatorStart::NoRom:
            break;
        case EmulatorStart::NoEmulatorSet:
            return QStringLiteral(
                "No emulator is chosen yet. Choose one under \"Emulator\" in the options.");
        case EmulatorStart::EmulatorMissing:
            return QStringLiteral("The emulator ") + named +
                   QStringLiteral(
                       " does not exist. Choose another one under \"Emulator\" in "
                       "the options.");
        case EmulatorStart::NotStarted:
            return QStringLiteral("The emulator ") + named +
                   QStringLiteral(" could not be started.");
    }
    // Reached for Started and NoRom, which need no message.
    return QString();
}

}  // namespace talvik::options
