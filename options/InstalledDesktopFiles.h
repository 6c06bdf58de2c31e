#pragma once

#include <QString>
#include <QStringList>

namespace talvik::options {

// What an installation (`cmake --install`, the Debian package) puts below PREFIX/share for the
// desktop, beside the executables in PREFIX/bin.
inline constexpr const char* kInstalledDesktopEntry = "applications/org.talvik.talvik.desktop";
inline constexpr const char* kInstalledMimePackage = "mime/packages/talvik.xml";

// True when `executable` was installed together with its desktop entry and MIME package into a
// share folder the desktop reads (one of `desktopDataDirs`): opening a ".tmr" file then already
// starts it, and a registration of its own would only shadow the installed one.
bool installationRegistersListFileType(const QString& executable,
                                       const QStringList& desktopDataDirs);

}  // namespace talvik::options
