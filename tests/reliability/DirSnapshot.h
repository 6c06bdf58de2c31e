#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace talvik::reliability {

// Every file below a folder with its contents, keyed by the path relative to the folder.
using DirSnapshot = QMap<QString, QByteArray>;
DirSnapshot snapshotDir(const QString& root);
// What differs between two snapshots, one file a line; empty when they are equal.
QString snapshotChanges(const DirSnapshot& before, const DirSnapshot& after);

// The IPS file that writes `bytes` at `offset`.
QByteArray ipsPatch(int offset, const QByteArray& bytes);

}  // namespace talvik::reliability
