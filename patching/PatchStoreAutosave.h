#pragma once

#include <QByteArray>
#include <QString>

namespace talvik {
class Log;
}

namespace talvik::patching {

class PatchStore;

// Keeps "patch.dat" in step with the store while the program runs: every change of a patch or
// of the patches offered under a ROM is written at once, replacing the file only when the new
// one is complete, so a crash loses no patch work.
class PatchStoreAutosave final {
public:
    PatchStoreAutosave(const PatchStore& store, QString path, Log& log)
        : m_store(store), m_path(std::move(path)), m_log(log) {}

    // The store as it stands is what the file holds (after it was read at start-up).
    void markWritten();
    // Writes the file when the store no longer matches it. A failure is logged once, until a
    // write succeeds again; returns whether the file matches the store.
    bool storeChanged();

private:
    const PatchStore& m_store;
    QString m_path;
    Log& m_log;
    QByteArray m_written;
    bool m_failing = false;
};

}  // namespace talvik::patching
