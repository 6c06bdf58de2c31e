#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;

namespace talvik {

// Every file the program writes goes through here: the data goes to a temporary file beside the
// target, which replaces the target only once it is complete, so a failed or interrupted write
// leaves the previous file as it was.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error);

// Test seam (once, then off): file number filesToSpare+1 fails as a full disk after bytesAccepted.
void injectAtomicWriteFailure(int filesToSpare, qint64 bytesAccepted);

// The streaming form, for files written piece by piece.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();  // abandons the temporary file unless commit() succeeded

    bool open(QString* error);
    bool write(const QByteArray& data);
    bool write(const char* data, qint64 size);
    // Makes the new contents visible under the target name; false leaves the old file.
    bool commit(QString* error);
    QString errorString() const;

private:
    std::unique_ptr<QSaveFile> m_file;
    bool m_failed = false;
    qint64 m_written = 0;
    qint64 m_writeBackFrom = 0;  // start of the written bytes not yet handed to the disk
    qint64 m_byteLimit = -1;     // set only by the test seam
    QString m_injectedError;
};

}  // namespace talvik
