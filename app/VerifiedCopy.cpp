#include "app/VerifiedCopy.h"

#include "app/AtomicFile.h"
#include "app/PlainFileRead.h"

#include <QFile>
#include <QFileInfo>

namespace talvik {

bool fileHolds(const QString& path, const QByteArray& data, QString* error) {
    // One byte more than written, so that a longer file shows as different.
    const PlainFileRead read = readPlainFileStart(path, data.size() + 1);
    if (!read.ok()) {
        if (error) *error = QStringLiteral("it cannot be read back: ") + read.reason;
        return false;
    }
    if (read.bytes != data) {
        if (error)
            *error = QStringLiteral("it reads back as %1 bytes that differ from the %2 written")
                         .arg(read.bytes.size())
                         .arg(data.size());
        return false;
    }
    return true;
}

bool writeVerifiedCopy(const QString& path, const QByteArray& data, QString* error) {
    const bool existed = QFileInfo::exists(path);
    if (!writeFileAtomically(path, data, error)) return false;
    if (fileHolds(path, data, error)) return true;
    // A copy that does not hold the data must not pass for one later.
    if (!existed) QFile::remove(path);
    return false;
}

}  // namespace talvik
