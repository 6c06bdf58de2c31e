/*
 * Reads the files below a folder into a map and describes how two such maps differ, so a test can
 * compare a folder before and after an operation. Equal maps give an empty text. A separate helper
 * builds a one-record IPS patch for tests that need a patch file.
 */
#include "DirSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace talvik::reliability {

DirSnapshot snapshotDir(const QString& root) {
    DirSnapshot files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened still gets an entry, so its loss or arrival shows up in a
        // comparison.
        files.insert(QDir(root).relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

QString snapshotChanges(const DirSnapshot& before, const DirSnapshot& after) {
    QString changes;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changes += QStringLiteral("gone: ") + it.key() + QLatin1Char('\n');
        else if (after.value(it.key()) != it.value())
            changes += QStringLiteral("changed: %1 (%2 -> %3 bytes)\n")
                           .arg(it.key())
                           .arg(it.value().size())
                           .arg(after.value(it.key()).size());
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            changes += QStringLiteral("new: %1 (%2 bytes)\n").arg(it.key()).arg(it.value().size());
    return changes;
}

// Both numbers are big-endian: offset 0x150 with "GEN1" gives PATCH, 00 01 50, 00 04, GEN1, EOF.
// The offset must fit 24 bits and the length must be 1 to 65535, as higher bits are cut off and a
// zero length marks a run-length record.
QByteArray ipsPatch(int offset, const QByteArray& bytes) {
    QByteArray ips("PATCH");
    ips.append(static_cast<char>((offset >> 16) & 0xFF));
    ips.append(static_cast<char>((offset >> 8) & 0xFF));
    ips.append(static_cast<char>(offset & 0xFF));
    ips.append(static_cast<char>((bytes.size() >> 8) & 0xFF));
    ips.append(static_cast<char>(bytes.size() & 0xFF));
    return ips + bytes + "EOF";
}

}  // namespace talvik::reliability
