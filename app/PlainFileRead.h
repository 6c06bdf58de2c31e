#pragma once

#include <QByteArray>
#include <QString>

namespace talvik {

enum class PlainFileStatus {
    Read = 0,
    Missing = 1,
    Folder = 2,
    NotAPlainFile = 3,  // a FIFO, a device, a socket: never waited on
    TooLarge = 4,       // more than the limit; only limit + 1 bytes were read to find out
    Failed = 5,         // the system refused to open or read it
};

struct PlainFileRead {
    PlainFileStatus status = PlainFileStatus::Failed;
    QByteArray bytes;
    int errorNumber = 0;  // the system's number for the failure (ENOENT, EISDIR, EFBIG, ...)
    QString reason;       // for messages: "it is a folder", "it is larger than 8 MB", ...
    bool ok() const { return status == PlainFileStatus::Read; }
};

// Reads `path` whole when it is a plain file of at most `limit` bytes. Inputs from outside are
// read through here, so that a device that never ends or a FIFO without a writer cannot make
// the program read or wait for ever.
PlainFileRead readPlainFile(const QString& path, qint64 limit);
// The first `count` bytes of a plain file (all of it when it is shorter); the rest is never read.
PlainFileRead readPlainFileStart(const QString& path, qint64 count);

// A byte count as the messages give limits: "8 MB", "128 KB", "100 bytes".
QString byteSizeText(qint64 bytes);

}  // namespace talvik
