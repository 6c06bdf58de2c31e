/*
 * Compares files by identity rather than by the spelling of their paths, and uses that to find an
 * input that an output would overwrite.
 */
#include "app/SameFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace talvik {

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    // If just one file exists the answer is false; if neither does, only the absolute paths can be
    // compared.
    if (!first.exists() || !second.exists())
        return !first.exists() && !second.exists() &&
               first.absoluteFilePath() == second.absoluteFilePath();
#ifdef Q_OS_UNIX
    struct stat one {
    }, other{};
    // stat follows symbolic links, and hard links share device and inode. If either call fails,
    // the canonical paths decide.
    if (::stat(QFile::encodeName(a).constData(), &one) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &other) == 0)
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
#endif
    return first.canonicalFilePath() == second.canonicalFilePath();
}

QString inputOverwrittenBy(const QString& output, const QStringList& inputs) {
    for (const QString& input : inputs)
        if (!input.isEmpty() && sameFile(output, input)) return input;
    return QString();
}

}  // namespace talvik
