/*
 * Registers and removes the ".tmr" file type, through registry-style keys on Windows and through
 * desktop files elsewhere. listFileTypePlaces() works out the target folders or file, and the
 * functions that take the resulting struct act only on that. Registering and unregistering
 * therefore have to be given the same places to meet the same entries.
 */
#include "options/ListFileType.h"

#include "app/ProgramPaths.h"
#include "app/SettingsFile.h"
#include "app/SettingsStore.h"
#include "options/DesktopListFileType.h"
#include "options/InstalledDesktopFiles.h"
#include "options/ListFileTypeKeys.h"

#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace talvik::options {

namespace {

#ifdef Q_OS_WIN
std::unique_ptr<QSettings> openClasses(const ListFileTypePlaces& places) {
    if (places.classesIniFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"),
                                           QSettings::NativeFormat);
    return std::make_unique<QSettings>(places.classesIniFile, QSettings::IniFormat);
}
#endif

}  // namespace

ListFileTypePlaces listFileTypePlaces(const ProgramPaths& paths, const QString& executable) {
    ListFileTypePlaces places;
    places.executable = executable;
    // With a home folder desktopDataDirs stays empty, so the installation check is offered no
    // system folder. The names are appended without a separator, so programDir() has to end with
    // one.
    if (paths.hasHome()) {
        places.dataHome = paths.programDir() + QStringLiteral("share");
        places.classesIniFile = paths.programDir() + QStringLiteral("Classes.ini");
    } else {
        places.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        places.desktopDataDirs =
            QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    }
    return places;
}

bool registerListFileType(const ListFileTypePlaces& places) {
#ifdef Q_OS_WIN
    const std::unique_ptr<QSettings> classes = openClasses(places);
    // The executable is passed a second time as the icon path, so the file type shows the
    // program's own icon.
    return writeListFileTypeKeys(*classes, places.executable, places.executable);
#else
    const DesktopListFileType own(places.dataHome);
    if (installationRegistersListFileType(places.executable, places.desktopDataDirs)) {
        // What a copy that was not installed once wrote for the user would take precedence
        // over the installation's entry and could start a program that is long gone.
        own.removeShadowingFiles();
        return true;
    }
    return own.install(places.executable);
#endif
}

void unregisterListFileType(const ListFileTypePlaces& places) {
#ifdef Q_OS_WIN
    // The temporary QSettings lives until the whole statement ends, so the reference stays valid
    // throughout the call.
    removeListFileTypeKeys(*openClasses(places));
#else
    DesktopListFileType(places.dataHome).remove();
#endif
}

void removeProgramEntries(SettingsStore& settings, const ListFileTypePlaces& places) {
    settings.deleteKey(mainKey());
    settings.flush(nullptr);
    unregisterListFileType(places);
}

}  // namespace talvik::options
