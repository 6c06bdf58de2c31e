/*
 * Decides whether to write by comparing the store's file bytes with those last loaded or saved.
 * markWritten sets that baseline after loading, and storeChanged advances it only after a
 * successful write, so a failed one is tried again at the next call.
 */
#include "patching/PatchStoreAutosave.h"

#include "app/Log.h"
#include "patching/PatchStore.h"
#include "patching/PatchStoreFile.h"

#include <QDir>

namespace talvik::patching {

void PatchStoreAutosave::markWritten() {
    m_written = m_store.entries().empty() ? QByteArray() : PatchStoreData(m_store);
}

bool PatchStoreAutosave::storeChanged() {
    // An empty table is never written, so that the file of an earlier run stays.
    if (m_store.entries().empty()) return true;
    // Switched-on links are not part of these bytes, so switching a patch on or off causes no
    // write.
    const QByteArray data = PatchStoreData(m_store);
    if (data == m_written) return true;
    QString error;
    if (!SavePatchStore(m_store, m_path, &error)) {
        if (!m_failing)
            m_log.append(QStringLiteral("WARNING: ") + QDir::toNativeSeparators(m_path) +
                         QStringLiteral(" could not be written: ") + error +
                         QStringLiteral(". The patches are written again at the next change."));
        m_failing = true;
        return false;
    }
    m_written = data;
    m_failing = false;
    return true;
}

}  // namespace talvik::patching
