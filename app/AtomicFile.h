#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;

namespace talvik {

// Every file the program writes goes through here: the data goes to a temporary file beside the
// target, which replaces the target only once every byte of it is known to be on the disk, so a
// failed or interrupted write leaves the previous file as it was.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error);

// Test seam (once, then off): file number filesToSpare+1 fails as a full disk once the disk has
// taken bytesAccepted of it, at the point where the bytes are handed to the disk.
void injectAtomicWriteFailure(int filesToSpare, qint64 bytesAccepted);
// Test seam (once, then off): the next sync of a folder after a rename fails with EIO.
void injectFolderSyncFailure();

// The streaming form, for files written piece by piece.
class AtomicFileWriter {
public:
    // What must be on the disk when commit() returns true: the contents under the name, or also
    // the name itself (the folder is synced after the rename).
    enum class Durability { Contents, ContentsAndName };

    explicit AtomicFileWriter(const QString& path, Durability durability = Durability::Contents);
    ~AtomicFileWriter();  // abandons the temporary file unless commit() succeeded
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Also removes what an earlier write of the same file, killed between naming its temporary
    // file and the rename, left beside the target.
    bool open(QString* error);
    // False once any byte could not be handed on; later writes and commit() then fail too.
    bool write(const QByteArray& data);
    bool write(const char* data, qint64 size);
    // Makes the new contents visible under the target name; false leaves the old file, except
    // when only the sync of the folder failed after the rename (ContentsAndName): the new file is
    // then in place, but the system could not promise that its name survives a crash.
    bool commit(QString* error);
    QString errorString() const;
    // The system's error number of the failure (ENOSPC, EISDIR, ...); 0 while nothing failed.
    int errorNumber() const { return m_errorNumber; }

private:
    bool fail(int number, const QString& text);
    bool failFromDevice();
    // Hands `size` bytes to the temporary file, all of them or a failure.
    bool toDisk(const char* data, qint64 size);
    bool drainBuffer();
    bool syncContents();

    QString m_path;
    Durability m_durability;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_buffer;  // written bytes not yet handed to the disk
    bool m_failed = false;
    int m_errorNumber = 0;
    QString m_error;
    qint64 m_onDisk = 0;         // bytes the temporary file has taken
    qint64 m_writeBackFrom = 0;  // start of the bytes on disk not yet sent on to the device
    qint64 m_byteLimit = -1;     // set only by the test seam
};

// Syncs the folder that holds `path`, so that a name just given to a file there survives a
// crash; false with the reason when the system reports a failure.
bool syncFolderOf(const QString& path, QString* error);

}  // namespace talvik
