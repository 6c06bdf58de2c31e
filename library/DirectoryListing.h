#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talvik {
class EventPump;
class Log;
}  // namespace talvik

namespace talvik::library {

// The names of the plain files directly inside `dir`, in the order the file system lists them:
// no directories, no hidden or system entries. A missing directory has none. A file whose name
// cannot be named back to the file system through a QString (it is not valid UTF-8) cannot be
// opened and is left out; when `unnamable` is given, its readable form is appended there.
// With a pump, events run every few thousand entries: a folder of a library's size takes tens of
// milliseconds to list.
QStringList listPlainFiles(const QString& dir, QStringList* unnamable = nullptr,
                           EventPump* pump = nullptr);
// The same, with a warning in `log` for each file left out for its name, so that a user looking
// for a game knows why it is missing.
QStringList listPlainFiles(const QString& dir, Log& log, EventPump* pump = nullptr);
// Those warnings, for the names a listing of `dir` left out.
void logUnnamableFiles(const QString& dir, const QStringList& unnamable, Log& log);

// The folder as the start of its entries' paths: with its separator at the end.
QString folderPrefix(const QString& dir);

// Why a folder lists nothing, so that an empty listing is never mistaken for an empty folder:
// an empty text when it can be read, else the reason, ready for the log.
QString folderProblem(const QString& dir);

// A file name as raw bytes made fit to show: valid UTF-8 decoded, every other byte as \xHH.
QString readableFileName(const QByteArray& raw);

}  // namespace talvik::library
