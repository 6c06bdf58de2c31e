/*
 * Deletes temporary files that an interrupted write left beside its target. The target path is
 * first followed through links, then a wildcard listing of the folder it ends in gives candidates.
 * Each one must pass the exact name check and a look at its type and owner before it is removed.
 */
#include "app/TemporaryLeftovers.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace talvik {

namespace {

constexpr int kRandomLetters = 6;

bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool ownedByUs(const QFileInfo& info) {
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    Q_UNUSED(info);
    return true;
#endif
}

// The name the temporary file took: beside the file a link points to, as the write follows it.
QFileInfo writtenTarget(const QString& target) {
    QFileInfo info(target);
    // The limit of 32 steps ends the walk when links form a loop.
    for (int depth = 0; depth < 32 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
    return info;
}

// The target's name as a pattern that matches only itself.
QString literalPattern(const QString& name) {
    QString pattern;
    for (const QChar c : name) {
        // Each wildcard character becomes a set of one: `a*b` turns into `a[*]b`.
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}

}  // namespace

bool isTemporaryLeftoverName(const QString& name, const QString& targetName) {
    // The size test comes first, so that at() stays in range: for `a.gb` a name needs 4 + 1 + 6 =
    // 11 characters, with the dot at index 4.
    if (name.size() != targetName.size() + 1 + kRandomLetters || !name.startsWith(targetName) ||
        name.at(targetName.size()) != QLatin1Char('.'))
        return false;
    for (qsizetype i = targetName.size() + 1; i < name.size(); ++i)
        if (!isAsciiLetter(name.at(i))) return false;
    return true;
}

void removeTemporaryLeftovers(const QString& target) {
    const QFileInfo written = writtenTarget(target);
    const QString targetName = written.fileName();
    if (targetName.isEmpty()) return;
    const QDir folder = written.absoluteDir();
    const QStringList candidates =
        folder.entryList({literalPattern(targetName) + QStringLiteral(".??????")},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : candidates) {
        // The listing's pattern takes any six characters and ignores case, so this check decides.
        if (!isTemporaryLeftoverName(name, targetName)) continue;
        const QFileInfo leftover(folder.filePath(name));
        if (leftover.isSymLink() || !leftover.isFile() || !ownedByUs(leftover)) continue;
        QFile::remove(leftover.filePath());
    }
}

}  // namespace talvik
