#pragma once

#include "link/FlashSaveKeeper.h"
#include "sram/KeptSaves.h"
#include "sram/SaveLayout.h"
#include "sram/SramEnvironment.h"
#include "sram/WaitingLists.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace talvik::sram {

// Saves follow their games through a flash: before the first bank every save area the
// cartridge's layout names is read (the whole SRAM when the layout cannot be read) and kept in
// the backup folder; after the last bank each save is written into the area the same game
// (same RomKey) has in the new image, and read back. Saves of a flash that did not finish wait
// in their files, and the next flash takes them instead of what the cartridge now shows, after
// keeping that SRAM whole; a cartridge that shows a whole layout the list does not name is
// another one, whose own saves follow their games while the list waits for its cartridge.
// The setting KeepSaves switches the keeping off; the survey is made all the same.
class FlashSaves final : public link::FlashSaveKeeper {
public:
    explicit FlashSaves(SramEnvironment environment) : m_env(environment) {}

    // The program folder's "backup/sram/", where the SRAM tab keeps the saves it replaces.
    QString backupDir() const;

    link::CartSurvey survey(const QByteArray& image) override;
    bool keep() override;
    bool restore() override;
    void setAside() override;

private:
    // One 8 KB bank of the new layout and the save bytes it is to hold.
    struct BankClaim {
        QByteArray bytes;
        const KeptSave* owner = nullptr;
    };

    void readSaves();
    QByteArray readWholeSram();
    QByteArray readBanks(int firstBank, int banks, bool* served);
    bool cartStillAnswers(bool logoExpected);
    link::CartSurvey describe() const;
    link::CartSurvey describeCart() const;
    QString contentsText() const;
    bool keepSaves();
    bool keepBeforeWaitingSaves();
    void logWaitingListsLeftAlone();
    // Claims the banks of `target` for `save`; false when a shared area holds another save.
    bool claim(const KeptSave& save, const SramArea& target, BankClaim (&claims)[kSramBanks],
               QString* why) const;
    bool writeClaims(const BankClaim (&claims)[kSramBanks], QString* why);
    void logPlace(const KeptSave& save, const SramArea& target);
    void log(const QString& line);

    SramEnvironment m_env;
    bool m_keeping = false;
    bool m_readFailed = false;
    library::TGbHeader m_cartHeader;
    SaveLayout m_old;
    SaveLayout m_new;
    std::vector<KeptSave> m_kept;
    // The SRAM of a layout that cannot be read, or as it is before waiting saves go into it.
    QByteArray m_rawSram;
    WaitingLists m_waiting;
    // The list that holds this job's saves until they are back in the SRAM.
    std::optional<UnfinishedSaves> m_list;
};

}  // namespace talvik::sram
