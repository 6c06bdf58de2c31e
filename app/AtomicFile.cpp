#include "app/AtomicFile.h"

#include "app/ReplacedFileRelease.h"
#include "app/TemporaryLeftovers.h"

#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace talvik {

namespace {
std::atomic<int> g_filesToSpare{-1};
std::atomic<qint64> g_bytesAccepted{0};
std::atomic<bool> g_folderSyncFails{false};

// Small writes are gathered up to this size before they go to the disk in one call.
constexpr qint64 kBufferBytes = qint64{1} << 16;
// Written data is handed to the disk in pieces of this size while the rest is still being made.
constexpr qint64 kWriteBackChunk = qint64{1} << 20;

// Starts sending a written range to the disk without waiting for it, so the sync before the
// rename has little left to do. Only a hint: the sync still waits for everything and reports
// any failure.
void startWriteBack(int handle, qint64 offset, qint64 length) {
#ifdef __linux__
    ::sync_file_range(handle, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(handle);
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

// File systems that cannot sync say so with these; the data is then as safe as they make it.
bool syncUnsupported(int number) {
    return number == EINVAL || number == EROFS
#ifdef ENOTSUP
           || number == ENOTSUP
#endif
        ;
}

}  // namespace

void injectAtomicWriteFailure(int filesToSpare, qint64 bytesAccepted) {
    g_bytesAccepted.store(bytesAccepted);
    g_filesToSpare.store(filesToSpare);
}

void injectFolderSyncFailure() {
    g_folderSyncFails.store(true);
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    AtomicFileWriter writer(path);
    if (!writer.open(error)) return false;
    if (!writer.write(data)) {
        if (error) *error = writer.errorString();
        return false;
    }
    return writer.commit(error);
}

bool syncFolderOf(const QString& path, QString* error) {
    if (g_folderSyncFails.exchange(false)) {
        if (error) *error = qt_error_string(EIO);
        return false;
    }
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        if (error) *error = qt_error_string(errno);
        return false;
    }
    const bool synced = ::fsync(handle) == 0 || syncUnsupported(errno);
    const int number = errno;
    ::close(handle);
    if (!synced && error) *error = qt_error_string(number);
    return synced;
#else
    Q_UNUSED(path);
    Q_UNUSED(error);
    return true;
#endif
}

AtomicFileWriter::AtomicFileWriter(const QString& path, Durability durability)
    : m_path(path), m_durability(durability), m_file(std::make_unique<QSaveFile>(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_file->isOpen()) m_file->cancelWriting();
}

bool AtomicFileWriter::fail(int number, const QString& text) {
    if (!m_failed) {
        m_failed = true;
        m_errorNumber = number != 0 ? number : EIO;
        m_error = text.isEmpty() ? qt_error_string(m_errorNumber) : text;
    }
    return false;
}

bool AtomicFileWriter::failFromDevice() {
    const int number = errno;
    const QString text =
        m_file->error() != QFileDevice::NoError ? m_file->errorString() : QString();
    return fail(number, text.isEmpty() ? qt_error_string(number != 0 ? number : EIO) : text);
}

bool AtomicFileWriter::open(QString* error) {
    if (QFileInfo(m_path).isDir()) {
        fail(EISDIR, QStringLiteral("it is a folder"));
    } else {
        removeTemporaryLeftovers(m_path);
        errno = 0;
        // Unbuffered: every byte is handed on by toDisk(), whose result is checked; a buffer of
        // the device's own would only be flushed on commit, and that flush's failure is lost.
        if (m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            if (g_filesToSpare.load(std::memory_order_relaxed) >= 0 &&
                g_filesToSpare.fetch_sub(1) == 0)
                m_byteLimit = g_bytesAccepted.load();
            m_buffer.reserve(kBufferBytes);
            return true;
        }
        failFromDevice();
    }
    if (error) *error = m_error;
    return false;
}

bool AtomicFileWriter::toDisk(const char* data, qint64 size) {
    if (size <= 0) return true;
    if (m_byteLimit >= 0 && m_onDisk + size > m_byteLimit) {
        // The injected full disk takes what fits, as a real one does, then refuses the rest.
        const qint64 fits = m_byteLimit - m_onDisk;
        if (fits > 0 && m_file->write(data, fits) == fits) m_onDisk += fits;
        return fail(ENOSPC, QString());
    }
    errno = 0;
    const qint64 written = m_file->write(data, size);
    if (written > 0) m_onDisk += written;
    if (written != size) return failFromDevice();
    if (m_onDisk - m_writeBackFrom >= kWriteBackChunk) {
        startWriteBack(m_file->handle(), m_writeBackFrom, m_onDisk - m_writeBackFrom);
        m_writeBackFrom = m_onDisk;
    }
    return true;
}

bool AtomicFileWriter::drainBuffer() {
    const bool drained = toDisk(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return drained;
}

bool AtomicFileWriter::write(const QByteArray& data) {
    return write(data.constData(), data.size());
}

bool AtomicFileWriter::write(const char* data, qint64 size) {
    if (m_failed || !m_file->isOpen()) return false;
    if (m_buffer.size() + size <= kBufferBytes) {
        m_buffer.append(data, size);
        return true;
    }
    return drainBuffer() && toDisk(data, size);
}

bool AtomicFileWriter::syncContents() {
#ifdef Q_OS_UNIX
    if (::fsync(m_file->handle()) != 0 && !syncUnsupported(errno)) return fail(errno, QString());
#endif
    return true;
}

bool AtomicFileWriter::commit(QString* error) {
    if (!m_failed && m_file->isOpen()) {
        if (drainBuffer() && syncContents()) {
            ReplacedFileHold replaced(m_file->fileName());
            errno = 0;
            if (m_file->commit()) {
                replaced.release();
                QString why;
                if (m_durability == Durability::Contents || syncFolderOf(m_path, &why)) return true;
                fail(EIO, QStringLiteral("the folder could not be synced: ") + why);
                if (error) *error = m_error;
                return false;
            }
            failFromDevice();
        }
    }
    if (m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit();
    }
    if (!m_failed) fail(EBADF, QStringLiteral("the file was not open"));
    if (error) *error = m_error;
    return false;
}

QString AtomicFileWriter::errorString() const {
    return m_error;
}

}  // namespace talvik
