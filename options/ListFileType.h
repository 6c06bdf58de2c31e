#pragma once

#include <QString>
#include <QStringList>

namespace talvik {
class ProgramPaths;
class SettingsStore;
}  // namespace talvik

namespace talvik::options {

// Where this system keeps the list-file type. With a home folder (--home, tests) everything goes
// below it, so no run of that kind touches the real user's desktop.
struct ListFileTypePlaces {
    QString executable;           // the running program, as the system reports it
    QString dataHome;             // freedesktop: the user's data folder (~/.local/share)
    QStringList desktopDataDirs;  // freedesktop: every folder the desktop reads types from
    QString classesIniFile;       // Windows: empty for the user's registry, else a stand-in file
};

ListFileTypePlaces listFileTypePlaces(const ProgramPaths& paths, const QString& executable);

// Registers ".tmr" files so that opening one starts the program with the file's path as its
// first argument. True when the entries were written, or when the program's installation
// already holds them: an installed program then writes nothing for the user.
bool registerListFileType(const ListFileTypePlaces& places);
void unregisterListFileType(const ListFileTypePlaces& places);

// What "Clear registry and exit" takes away: the program's settings key with its sub-keys and
// the list-file type, exactly as the program wrote them.
void removeProgramEntries(SettingsStore& settings, const ListFileTypePlaces& places);

}  // namespace talvik::options
