#include "app/ReplacedFileRelease.h"

#include <QFile>
#include <QThreadPool>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace talvik {

namespace {

// One thread is plenty for closes, and a pool of our own keeps them from queueing behind other
// work; its destructor waits, so no handle outlives the program's static teardown.
struct CloserPool final : QThreadPool {
    CloserPool() { setMaxThreadCount(1); }
};

QThreadPool& Closer() {
    static CloserPool pool;
    return pool;
}

#ifdef Q_OS_UNIX
int OpenRegularFile(const QString& path) {
    // Non-blocking so that a FIFO under the name cannot stall the save; only regular files are
    // worth holding.
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return -1;
    struct stat info {};
    if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode)) return handle;
    ::close(handle);
    return -1;
}
#endif

}  // namespace

ReplacedFileHold::ReplacedFileHold(const QString& path) {
#ifdef Q_OS_UNIX
    m_handle = OpenRegularFile(path);
#else
    // An open handle would make the replace itself fail where files are locked while open.
    Q_UNUSED(path);
#endif
}

ReplacedFileHold::~ReplacedFileHold() {
#ifdef Q_OS_UNIX
    if (m_handle >= 0) ::close(m_handle);
#endif
}

void ReplacedFileHold::release() {
#ifdef Q_OS_UNIX
    if (m_handle < 0) return;
    const int handle = m_handle;
    m_handle = -1;
    Closer().start([handle] { ::close(handle); });
#endif
}

void finishReplacedFileReleases() {
    Closer().waitForDone();
}

}  // namespace talvik
