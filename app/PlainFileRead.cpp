/*
 * Reads files into memory with an upper bound on the bytes taken, and turns each failure into a
 * status, a system error number and a phrase for messages. Both public readers go through
 * ReadUpTo, which checks the file's type on the open handle on Unix and through QFileInfo
 * elsewhere. The whole-file reader asks for one byte more than its limit, so an oversized file
 * shows itself without being read to its end.
 */
#include "app/PlainFileRead.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace talvik {

namespace {

PlainFileRead Failure(PlainFileStatus status, int number, const QString& reason) {
    PlainFileRead read;
    read.status = status;
    read.errorNumber = number;
    read.reason = reason;
    return read;
}

PlainFileRead SystemFailure(int number) {
    if (number == ENOENT)
        return Failure(PlainFileStatus::Missing, number, QStringLiteral("it does not exist"));
    if (number == EISDIR)
        return Failure(PlainFileStatus::Folder, number, QStringLiteral("it is a folder"));
    // A number of 0 would mean success, so EIO takes its place.
    return Failure(PlainFileStatus::Failed, number != 0 ? number : EIO,
                   qt_error_string(number != 0 ? number : EIO));
}

PlainFileRead NotPlain() {
    return Failure(PlainFileStatus::NotAPlainFile, EINVAL,
                   QStringLiteral("it is not a plain file"));
}

// Reads up to `wanted` bytes; what a plain file holds past that stays unread.
PlainFileRead ReadUpTo(const QString& path, qint64 wanted) {
#ifdef Q_OS_UNIX
    // Non-blocking, so that opening a FIFO does not wait for a writer; on a plain file it
    // changes nothing.
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return SystemFailure(errno);
    struct stat info {};
    // Asking the handle rather than the path checks the very file that is read below, even if the
    // name passes to another file meanwhile.
    if (::fstat(handle, &info) != 0) {
        // Saved first, because close may overwrite errno.
        const int number = errno;
        ::close(handle);
        return SystemFailure(number);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(handle);
        return SystemFailure(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(handle);
        return NotPlain();
    }
    PlainFileRead read;
    // The extra byte lets a file of unchanged size end with a read of 0 instead of growing the
    // buffer: 100 bytes on disk with `wanted` 1000 give a buffer of 101.
    read.bytes.resize(
        static_cast<qsizetype>(std::min<qint64>(wanted, std::max<qint64>(info.st_size, 0) + 1)));
    qint64 got = 0;
    for (;;) {
        if (got == read.bytes.size()) {
            // A buffer filled to `wanted` ends the loop without asking whether more follows; a
            // request for 0 bytes ends here too.
            if (got == wanted) break;
            // The file grew while being read: take more, still no more than asked for.
            read.bytes.resize(static_cast<qsizetype>(std::min<qint64>(wanted, got * 2 + 4096)));
        }
        const ssize_t n =
            ::read(handle, read.bytes.data() + got, static_cast<size_t>(read.bytes.size() - got));
        // A signal came before any byte was read, so the same read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int number = errno;
            ::close(handle);
            return SystemFailure(number);
        }
        if (n == 0) break;
        got += n;
    }
    ::close(handle);
    // Cuts off the unfilled tail, so that size() is the number of bytes read; the limit test in
    // readPlainFile depends on it.
    read.bytes.resize(static_cast<qsizetype>(got));
    read.status = PlainFileStatus::Read;
    return read;
#else
    const QFileInfo info(path);
    if (!info.exists()) return SystemFailure(ENOENT);
    if (info.isDir()) return SystemFailure(EISDIR);
    if (!info.isFile()) return NotPlain();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return SystemFailure(EACCES);
    PlainFileRead read;
    read.bytes = file.read(wanted);
    if (file.error() != QFileDevice::NoError) return SystemFailure(EIO);
    read.status = PlainFileStatus::Read;
    return read;
#endif
}

}  // namespace

// A larger unit is used only when it divides evenly, so nothing is rounded: 8388608 gives "8 MB",
// but 1536 gives "1536 bytes".
QString byteSizeText(qint64 bytes) {
    if (bytes >= (qint64{1} << 20) && bytes % (qint64{1} << 20) == 0)
        return QString::number(bytes >> 20) + QStringLiteral(" MB");
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QString::number(bytes >> 10) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

PlainFileRead readPlainFile(const QString& path, qint64 limit) {
    // With a limit of 100, a file of 100 bytes passes, while one of 5000 comes back as 101 bytes
    // and is refused. The limit must be below the largest qint64 for the addition to fit.
    PlainFileRead read = ReadUpTo(path, limit + 1);
    if (read.ok() && read.bytes.size() > limit)
        return Failure(PlainFileStatus::TooLarge, EFBIG,
                       QStringLiteral("it is larger than ") + byteSizeText(limit));
    return read;
}

PlainFileRead readPlainFileStart(const QString& path, qint64 count) {
    return ReadUpTo(path, count);
}

}  // namespace talvik
