/*
 * Lists the plain files of a folder and tells why a file or a whole folder is left out. On Unix
 * the names come as raw bytes from readdir, and a name that does not survive the way through
 * QString and back is set aside in readable form; elsewhere QDirIterator supplies the names. The
 * overload with a Log gathers those names first and writes its warnings after the listing. A
 * folder that cannot be opened lists as empty, so the reason has to be asked from folderProblem.
 */
#include "library/DirectoryListing.h"

#include "app/EventPump.h"
#include "app/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#endif

namespace talvik::library {

namespace {

constexpr int kEntriesPerPump = 4096;

// Length of the well-formed UTF-8 sequence starting at `at`, or 0 when it is none: no overlong
// forms, no surrogates, nothing above U+10FFFF.
int utf8SequenceLength(const QByteArray& raw, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(raw[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    int length = 0;
    // Bounds for the second byte only; some lead bytes narrow them below, and later bytes may be
    // anything from 0x80 to 0xBF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong form and fails because 0x80 is below 0xA0. ED A0 80 would
        // be the surrogate U+D800 and fails because 0xA0 is above 0x9F.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Stray continuation bytes, C0, C1 and everything from F5 up cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the name is not well formed; this test also keeps the loop
    // below inside the array.
    if (at + length > raw.size()) return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

#ifdef Q_OS_UNIX
bool isAscii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    return true;
}
#endif

}  // namespace

QString readableFileName(const QByteArray& raw) {
    QString readable;
    qsizetype at = 0;
    while (at < raw.size()) {
        const int length = utf8SequenceLength(raw, at);
        if (length > 0) {
            readable += QString::fromUtf8(raw.constData() + at, length);
            at += length;
        } else {
            const auto value = static_cast<unsigned char>(raw[at]);
            readable += QStringLiteral("\\x") +
                        QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            // Only the one byte is skipped, so decoding picks up again at the next: E2 41 becomes
            // \xE2 followed by A.
            ++at;
        }
    }
    return readable;
}

#ifdef Q_OS_UNIX

// The scan lists every search directory on each start; reading the entries directly is several
// times cheaper than going through QDirIterator, which builds file information for each one.
QStringList listPlainFiles(const QString& dir, QStringList* unnamable, EventPump* pump) {
    QStringList names;
    DIR* handle = opendir(QFile::encodeName(dir).constData());
    if (!handle) return names;
    // The descriptor belongs to the handle and is closed with it by closedir.
    const int fd = dirfd(handle);
    int sincePump = 0;
    while (const dirent* entry = readdir(handle)) {
        // Every entry counts, hidden ones and folders too, so a folder with few plain files still
        // lets events run. The entry stays valid meanwhile, as only another readdir on this handle
        // may overwrite it.
        if (pump && ++sincePump == kEntriesPerPump) {
            pump->pumpEvents();
            sincePump = 0;
        }
        if (entry->d_name[0] == '.') continue;  // hidden, and the "." and ".." entries
        bool plain = entry->d_type == DT_REG;
        // The directory entry does not settle these two types, so only they cost a stat. It
        // follows links: a link to a regular file is listed, a dangling one or one to a folder is
        // not.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            plain = fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (!plain) continue;
        // Most names are plain ASCII, which every file-name encoding names back unchanged.
        if (isAscii(entry->d_name)) {
            names.append(QString::fromLatin1(entry->d_name));
            continue;
        }
        const QString name = QFile::decodeName(entry->d_name);
        // Decoding replaces invalid bytes, so encoding again gives different bytes and the QString
        // could not open the file.
        if (QFile::encodeName(name) == entry->d_name)
            names.append(name);
        else if (unnamable)
            unnamable->append(readableFileName(QByteArray(entry->d_name)));
    }
    closedir(handle);
    return names;
}

#else

// Windows names are UTF-16 and always come back whole.
QStringList listPlainFiles(const QString& dir, QStringList*, EventPump* pump) {
    QStringList names;
    QDirIterator it(dir, QDir::Files);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
        // Each entry adds a name here, so the list's size serves as the counter: events run at
        // 4096, 8192 and so on.
        if (pump && names.size() % kEntriesPerPump == 0) pump->pumpEvents();
    }
    return names;
}

#endif

// Callers can append a file name directly: "roms" becomes "roms/", while "/" stays as it is.
QString folderPrefix(const QString& dir) {
    if (dir.endsWith(QLatin1Char('/'))) return dir;
#ifdef Q_OS_WIN
    if (dir.endsWith(QLatin1Char('\\'))) return dir;
#endif
    return dir + QLatin1Char('/');
}

QString folderProblem(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.exists()) return QStringLiteral("does not exist");
    if (!info.isDir()) return QStringLiteral("is no folder");
#ifdef Q_OS_UNIX
    // Tries the same call as the listing, so it meets the same refusal, and errno supplies the
    // reason.
    DIR* handle = opendir(QFile::encodeName(dir).constData());
    if (!handle) return QStringLiteral("cannot be read (") + qt_error_string(errno) + ')';
    closedir(handle);
#else
    if (!QDir(dir).isReadable()) return QStringLiteral("cannot be read");
#endif
    return QString();
}

QStringList listPlainFiles(const QString& dir, Log& log, EventPump* pump) {
    QStringList unnamable;
    QStringList names = listPlainFiles(dir, &unnamable, pump);
    logUnnamableFiles(dir, unnamable, log);
    return names;
}

void logUnnamableFiles(const QString& dir, const QStringList& unnamable, Log& log) {
    for (const QString& name : unnamable)
        log.append(QStringLiteral("WARNING: ") + QDir(dir).filePath(name) +
                   QStringLiteral(" skipped: the name is not valid UTF-8."));
}

}  // namespace talvik::library
