#include "app/AtomicFile.h"

#include "app/ReplacedFileRelease.h"

#include <QSaveFile>
#include <atomic>
#include <cerrno>

#ifdef __linux__
#include <fcntl.h>
#endif

namespace talvik {

namespace {
std::atomic<int> g_filesToSpare{-1};
std::atomic<qint64> g_bytesAccepted{0};

// Written data is handed to the disk in pieces of this size while the rest is still being made.
constexpr qint64 kWriteBackChunk = qint64{1} << 20;

// Starts sending a written range to the disk without waiting for it, so the flush before the
// rename has little left to do. Only a hint: the flush still waits for everything and reports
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
}  // namespace

void injectAtomicWriteFailure(int filesToSpare, qint64 bytesAccepted) {
    g_bytesAccepted.store(bytesAccepted);
    g_filesToSpare.store(filesToSpare);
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

AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_file(std::make_unique<QSaveFile>(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_file->isOpen()) m_file->cancelWriting();
}

bool AtomicFileWriter::open(QString* error) {
    if (m_file->open(QIODevice::WriteOnly)) {
        if (g_filesToSpare.load(std::memory_order_relaxed) >= 0 && g_filesToSpare.fetch_sub(1) == 0)
            m_byteLimit = g_bytesAccepted.load();
        return true;
    }
    if (error) *error = m_file->errorString();
    return false;
}

bool AtomicFileWriter::write(const QByteArray& data) {
    return write(data.constData(), data.size());
}

bool AtomicFileWriter::write(const char* data, qint64 size) {
    if (m_failed) return false;
    if (m_byteLimit >= 0 && m_written + size > m_byteLimit) {
        m_file->write(data, m_byteLimit - m_written);
        m_failed = true;
        m_injectedError = QStringLiteral("No space left on device");
        errno = ENOSPC;
        return false;
    }
    if (m_file->write(data, size) != size) m_failed = true;
    m_written += size;
    if (!m_failed && m_written - m_writeBackFrom >= kWriteBackChunk) {
        startWriteBack(m_file->handle(), m_writeBackFrom, m_written - m_writeBackFrom);
        m_writeBackFrom = m_written;
    }
    return !m_failed;
}

bool AtomicFileWriter::commit(QString* error) {
    if (m_failed) {
        if (error) *error = errorString();
        m_file->cancelWriting();
        m_file->commit();
        return false;
    }
    ReplacedFileHold replaced(m_file->fileName());
    if (m_file->commit()) {
        replaced.release();
        return true;
    }
    if (error) *error = m_file->errorString();
    return false;
}

QString AtomicFileWriter::errorString() const {
    return m_injectedError.isEmpty() ? m_file->errorString() : m_injectedError;
}

}  // namespace talvik
