#pragma once

#include <QString>
#include <QStringList>

namespace talvik::library {

// The names of the plain files directly inside `dir`, in the order the file system lists them:
// no directories, no hidden or system entries. A missing directory has none.
QStringList listPlainFiles(const QString& dir);

}  // namespace talvik::library
