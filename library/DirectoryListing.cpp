#include "library/DirectoryListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace talvik::library {

#ifdef Q_OS_UNIX

// The scan lists every search directory on each start; reading the entries directly is several
// times cheaper than going through QDirIterator, which builds file information for each one.
QStringList listPlainFiles(const QString& dir) {
    QStringList names;
    DIR* handle = opendir(QFile::encodeName(dir).constData());
    if (!handle) return names;
    const int fd = dirfd(handle);
    while (const dirent* entry = readdir(handle)) {
        if (entry->d_name[0] == '.') continue;  // hidden, and the "." and ".." entries
        bool plain = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            plain = fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (plain) names.append(QFile::decodeName(entry->d_name));
    }
    closedir(handle);
    return names;
}

#else

QStringList listPlainFiles(const QString& dir) {
    QStringList names;
    QDirIterator it(dir, QDir::Files);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

#endif

}  // namespace talvik::library
