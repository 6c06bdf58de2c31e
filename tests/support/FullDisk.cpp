#include "support/FullDisk.h"

#include "app/ReplacedFileRelease.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace talvik::test {

SmallTmpfs::SmallTmpfs(int kilobytes) {
#ifdef Q_OS_LINUX
    const QByteArray target = QFile::encodeName(m_dir.path());
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    m_mounted = m_dir.isValid() &&
                ::mount("tmpfs", target.constData(), "tmpfs", 0, options.constData()) == 0;
#else
    Q_UNUSED(kilobytes);
#endif
}

SmallTmpfs::~SmallTmpfs() {
#ifdef Q_OS_LINUX
    // Replaced files are let go in the background; a handle still open keeps the mount busy.
    finishReplacedFileReleases();
    // Detached even while something still holds it, so that no test leaves a mount behind.
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
}

void SmallTmpfs::fill() const {
    QFile filler(filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::Append | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) > 0) {
    }
    const QByteArray byte(1, 'f');
    while (filler.write(byte) > 0) {
    }
}

void SmallTmpfs::unfill() const {
    QFile::remove(filePath(QStringLiteral("filler")));
}

}  // namespace talvik::test
