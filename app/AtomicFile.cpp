#include "app/AtomicFile.h"

#include <QSaveFile>

namespace talvik {

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    AtomicFileWriter writer(path);
    if (!writer.open(error)) return false;
    if (!writer.write(data)) {
        if (error) *error = writer.errorString();
        return false;
    }
    return writer.commit(error);
}

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_file(std::make_unique<QSaveFile>(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_file->isOpen()) m_file->cancelWriting();
}

bool AtomicFileWriter::open(QString* error) {
    if (m_file->open(QIODevice::WriteOnly)) return true;
    if (error) *error = m_file->errorString();
    return false;
}

bool AtomicFileWriter::write(const QByteArray& data) { return write(data.constData(), data.size()); }

bool AtomicFileWriter::write(const char* data, qint64 size) {
    if (m_failed) return false;
    if (m_file->write(data, size) != size) m_failed = true;
    return !m_failed;
}

bool AtomicFileWriter::commit(QString* error) {
    if (m_failed) {
        if (error) *error = m_file->errorString();
        m_file->cancelWriting();
        m_file->commit();
        return false;
    }
    if (m_file->commit()) return true;
    if (error) *error = m_file->errorString();
    return false;
}

QString AtomicFileWriter::errorString() const { return m_file->errorString(); }

}  // namespace talvik
