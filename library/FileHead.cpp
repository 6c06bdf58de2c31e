/*
 * Reads the start of a file in one open, with a version for Unix and one for other systems. A file
 * shorter than minLength still reports its length, so callers can tell it from one that did not
 * open.
 */
#include "library/FileHead.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace talvik::library {

#ifdef Q_OS_UNIX

FileHead readFileHead(const QString& path, int count, std::int64_t minLength) {
    FileHead head;
    // Non-blocking, so that a FIFO among the files cannot make the scan wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return head;
    struct stat info;
    // Anything but a regular file, such as a folder or a FIFO, is reported as not opened, although
    // open itself succeeded.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        head.opened = true;
        head.length = info.st_size;
        if (head.length >= minLength) {
            head.bytes.resize(count);
            ssize_t got;
            do {
                got = ::read(fd, head.bytes.data(), static_cast<size_t>(count));
            } while (got < 0 && errno == EINTR);
            // Cuts the buffer to what was read: asking for 400 bytes of a 300-byte file leaves
            // 300. A failed read leaves none, with opened still true.
            head.bytes.resize(got < 0 ? 0 : static_cast<qsizetype>(got));
        }
    }
    ::close(fd);
    return head;
}

#else

FileHead readFileHead(const QString& path, int count, std::int64_t minLength) {
    FileHead head;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return head;
    head.opened = true;
    head.length = file.size();
    if (head.length >= minLength) head.bytes = file.read(count);
    return head;
}

#endif

}  // namespace talvik::library
