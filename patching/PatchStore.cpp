/*
 * Keeps the patches and two lists of links to them in plain vectors, searched from the front; a
 * link names its patch by ID text, and nothing here checks that such a patch exists. createPatch
 * draws an ID from the counter and adds the entry and its offered link together. After
 * replaceSaved brings in a loaded table, the counter has to be raised above the loaded IDs before
 * the next createPatch, or a new patch could share an ID with a loaded one.
 */
#include "patching/PatchStore.h"

#include <algorithm>
#include <limits>

namespace talvik::patching {
namespace {

bool removeFirstWithId(std::vector<PatchLink>& links, const QString& patchId) {
    const auto it = std::find_if(links.begin(), links.end(),
                                 [&](const PatchLink& link) { return link.patchId == patchId; });
    if (it == links.end()) return false;
    links.erase(it);
    return true;
}

}  // namespace

const PatchEntry* PatchStore::findEntry(const QString& id) const {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const PatchEntry& entry) { return entry.id == id; });
    // The pointer leads into the vector, so it holds only until entries are appended or replaced.
    return it == m_entries.end() ? nullptr : &*it;
}

PatchEntry* PatchStore::findEntry(const QString& id) {
    // as_const selects the const overload; without it this function would call itself forever.
    return const_cast<PatchEntry*>(std::as_const(*this).findEntry(id));
}

void PatchStore::appendEntry(PatchEntry entry) {
    m_entries.push_back(std::move(entry));
}

bool PatchStore::removeFirstOffered(const QString& patchId) {
    return removeFirstWithId(m_offered, patchId);
}

bool PatchStore::removeFirstEnabled(const QString& patchId) {
    return removeFirstWithId(m_enabled, patchId);
}

void PatchStore::appendOffered(const QString& romKey, const QString& patchId) {
    m_offered.push_back({romKey, patchId});
}

void PatchStore::appendEnabled(const QString& romKey, const QString& patchId) {
    m_enabled.push_back({romKey, patchId});
}

std::vector<QString> PatchStore::enabledIdsFor(const QString& romKey) const {
    std::vector<QString> ids;
    for (const PatchLink& link : m_enabled)
        if (link.romKey.compare(romKey, Qt::CaseInsensitive) == 0) ids.push_back(link.patchId);
    return ids;
}

QString PatchStore::takeNextId() {
    const QString id = QString::number(m_patchId);
    // Wraps like the stored 32-bit value instead of overflowing.
    m_patchId = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_patchId) + 1u);
    return id;
}

std::optional<QString> PatchStore::highestNumericId() const {
    std::optional<std::int32_t> highest;
    for (const PatchEntry& entry : m_entries) {
        bool ok = false;
        // Text that is no number or does not fit an int, such as "3000000000", clears ok and is
        // passed over.
        const int id = entry.id.trimmed().toInt(&ok);
        if (ok && (!highest || id > *highest)) highest = id;
    }
    if (!highest) return std::nullopt;
    return QString::number(*highest);
}

void PatchStore::raiseCounterAboveLoadedIds() {
    const std::optional<QString> highest = highestNumericId();
    if (!highest) return;
    // Computed in 64 bits, since 2147483647 + 1 would overflow an int. A highest ID of -2147483640
    // gives -2147483639; the counter only moves up, never back.
    const qint64 next = qint64{highest->toInt()} + 1;
    if (next <= std::numeric_limits<std::int32_t>::max() && m_patchId < next)
        m_patchId = static_cast<std::int32_t>(next);
}

QString PatchStore::createPatch(const QString& romKey, const QString& kind) {
    const QString id = takeNextId();
    m_entries.push_back({id, kNewPatchDescription, kind, QString()});
    m_offered.push_back({romKey, id});
    return id;
}

void PatchStore::replaceSaved(std::vector<PatchEntry> entries, std::vector<PatchLink> offered) {
    m_entries = std::move(entries);
    m_offered = std::move(offered);
}

}  // namespace talvik::patching
