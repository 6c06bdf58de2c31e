#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace talvik::patching {

// The two texts of the kind box; an entry's kind is one of them.
inline const QString kKindGameGenie = QStringLiteral("Game Genie");
inline const QString kKindIps = QStringLiteral("IPS");

// Description a patch gets when it is made.
inline const QString kNewPatchDescription = QStringLiteral("New Patch");

// The counter's first value is the bit pattern 0x80000001, so IDs start at -2147483647.
inline constexpr std::int32_t kFirstPatchId = -2147483647;

// One patch the user has made. `code` holds the Game Genie code or the IPS file's full path.
struct PatchEntry {
    QString id;  // decimal text of a signed 32-bit number, unique, never reused
    QString description;
    QString kind;
    QString code;

    bool isIps() const { return kind == kKindIps; }
    friend bool operator==(const PatchEntry&, const PatchEntry&) = default;
};

// A patch tied to a ROM by the ROM's six-character RomKey.
struct PatchLink {
    QString romKey;
    QString patchId;

    friend bool operator==(const PatchLink&, const PatchLink&) = default;
};

// Every patch the user has made (the patch table, in creation or load order), the patches offered
// under each ROM in the editor (saved in "patch.dat") and the ones switched on for the ROMs of the
// current MultiROM list (saved in the list file instead), plus the counter for new IDs.
class PatchStore {
public:
    const std::vector<PatchEntry>& entries() const { return m_entries; }
    // First entry with this ID, or null; links naming a vanished ID are skipped by their users.
    const PatchEntry* findEntry(const QString& id) const;
    PatchEntry* findEntry(const QString& id);
    void appendEntry(PatchEntry entry);

    std::vector<PatchLink>& offeredLinks() { return m_offered; }
    const std::vector<PatchLink>& offeredLinks() const { return m_offered; }
    std::vector<PatchLink>& enabledLinks() { return m_enabled; }
    const std::vector<PatchLink>& enabledLinks() const { return m_enabled; }

    // Link helpers; each touches only the first link with the ID. False when there was none.
    bool removeFirstOffered(const QString& patchId);
    bool removeFirstEnabled(const QString& patchId);
    void appendOffered(const QString& romKey, const QString& patchId);
    void appendEnabled(const QString& romKey, const QString& patchId);
    // IDs of the patches switched on for a ROM (key compared without regard to case), in the
    // order they were switched on; what a list file's patch line holds.
    std::vector<QString> enabledIdsFor(const QString& romKey) const;
    // Clearing the MultiROM list switches every patch off.
    void clearEnabled() { m_enabled.clear(); }

    // The ID counter, kept as the stored value "PatchID".
    std::int32_t patchId() const { return m_patchId; }
    void setPatchId(std::int32_t next) { m_patchId = next; }
    // Hands out the counter's value as text and moves the counter on.
    QString takeNextId();
    // After loading: moves the counter past every numeric ID in the table, so that a counter
    // that was reset never hands out an ID that is still in use.
    void raiseCounterAboveLoadedIds();
    // The highest ID of the table that reads as a 32-bit number, as its text; what the start-up
    // raises the stored counter above.
    std::optional<QString> highestNumericId() const;

    // Makes a new patch offered under `romKey`, switched off; returns its ID.
    QString createPatch(const QString& romKey, const QString& kind);

    // Replaces everything that "patch.dat" holds (table and offered links), keeping the counter
    // and the switched-on links.
    void replaceSaved(std::vector<PatchEntry> entries, std::vector<PatchLink> offered);

private:
    std::vector<PatchEntry> m_entries;
    std::vector<PatchLink> m_offered;
    std::vector<PatchLink> m_enabled;
    std::int32_t m_patchId = kFirstPatchId;
};

}  // namespace talvik::patching
