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
};

}  // namespace talvik
