#pragma once

#include <QString>
#include <QStringList>

namespace talvik {

// Where a run reads and writes. With a home folder (--home DIR or TALVIK_HOME) everything the
// program writes goes below it, settings included; tests always run that way.
class ProgramPaths {
public:
    // `home` empty: the executable's folder when writable (portable use) and not an installed
    // PREFIX/bin, else the per-user data folder. `executableDir` is the running program's.
    static ProgramPaths resolve(const QString& home, const QString& executableDir);
    // Picks the home from "--home DIR" / "--home=DIR" in `arguments`, else TALVIK_HOME; removes
    // the option from `arguments` so later parsing does not see it.
    static QString takeHomeOption(QStringList& arguments);

    // Folder of "cache.dat", "patch.dat", "backup" and friends, with a trailing separator.
    const QString& programDir() const { return m_programDir; }
    // The settings store's file on systems without a registry.
    const QString& settingsFile() const { return m_settingsFile; }
    // The GBX-Tool's settings, read only.
    const QString& gbxToolSettingsFile() const { return m_gbxToolFile; }
    bool hasHome() const { return m_hasHome; }

    // A read-only data file (menu ROM, palette database): the program folder first, then beside
    // the executable, then the installed share folder. Returns the program-folder path when the
    // file exists nowhere, so the caller's "missing" message names the expected place.
    QString findDataFile(const QString& name) const;

private:
    QString m_programDir;
    QString m_executableDir;
    QString m_settingsFile;
    QString m_gbxToolFile;
    bool m_hasHome = false;
};

}  // namespace talvik
