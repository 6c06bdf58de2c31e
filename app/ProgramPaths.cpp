/*
 * Decides which folders and settings files a run uses, and looks up data files in them. The home
 * found by takeHomeOption is what resolve expects; resolve fills in the paths once and
 * findDataFile searches them later. With a home, both settings files lie in the program folder;
 * without one they lie in the per-user configuration folder, even when the program folder is the
 * executable's own.
 */
#include "app/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace talvik {

namespace {

// Gives an absolute, clean path ending in one slash, so that names can be appended directly. The
// test keeps the root "/" from becoming "//".
QString withSeparator(const QString& dir) {
    QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    if (!clean.endsWith(QLatin1Char('/'))) clean += QLatin1Char('/');
    return clean;
}

bool isWritableDir(const QString& dir) {
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}

// PREFIX/bin beside PREFIX/share/talvik, as `cmake --install` and the package lay it out.
bool isInstalled(const QString& executableDir) {
    // Needs the trailing slash that withSeparator adds: "/usr/bin/" leads to
    // "/usr/bin/../share/talvik/talvikmenu.gbc".
    return QFileInfo::exists(executableDir + QStringLiteral("../share/talvik/talvikmenu.gbc"));
}

}  // namespace

ProgramPaths ProgramPaths::resolve(const QString& home, const QString& executableDir) {
    ProgramPaths paths;
    paths.m_executableDir = withSeparator(executableDir);
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        paths.m_hasHome = true;
        paths.m_programDir = withSeparator(home);
        paths.m_settingsFile = paths.m_programDir + QStringLiteral("TALVIK.ini");
        paths.m_gbxToolFile = paths.m_programDir + QStringLiteral("GBX-Tool.ini");
        return paths;
    }
    // An installed program's folder is the system's even where this user may write (root, or
    // /usr/local for the staff group), and a package update would not know the files there.
    if (isWritableDir(executableDir) && !isInstalled(paths.m_executableDir)) {
        paths.m_programDir = paths.m_executableDir;
    } else {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/TALVIK");
        QDir().mkpath(data);
        paths.m_programDir = withSeparator(data);
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    paths.m_settingsFile = config + QStringLiteral("/TALVIK/TALVIK.ini");
    paths.m_gbxToolFile = config + QStringLiteral("/Eurasia/GBX-Tool.ini");
    return paths;
}

QString ProgramPaths::takeHomeOption(QStringList& arguments) {
    QString home;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // The first match ends the search. A "--home" in last place has no folder after it and
        // stays in the list.
        if (arg == QLatin1String("--home") && i + 1 < arguments.size()) {
            home = arguments[i + 1];
            arguments.remove(i, 2);
            break;
        }
        if (arg.startsWith(QLatin1String("--home="))) {
            // The 7 is the length of "--home=", so "--home=/tmp/x" gives "/tmp/x".
            home = arg.mid(7);
            arguments.removeAt(i);
            break;
        }
    }
    // An empty folder, as from "--home=", counts as none given, so the environment is asked next.
    // If that yields nothing either, the empty result tells resolve that there is no home.
    if (home.isEmpty()) home = qEnvironmentVariable("TALVIK_HOME");
    return home;
}

QString ProgramPaths::findDataFile(const QString& name) const {
    QStringList candidates{m_programDir + name, m_executableDir + name,
                           m_executableDir + QStringLiteral("../share/talvik/") + name};
    // The shared data folders of the user and the system come last, for a program that does not
    // sit beside its installed data.
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        candidates << dir + QStringLiteral("/talvik/") + name;
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate)) return candidate;
    return m_programDir + name;
}

}  // namespace talvik
