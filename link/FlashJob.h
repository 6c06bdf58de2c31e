#pragma once

#include "link/EraseUnitWriter.h"
#include "link/FlashSaveKeeper.h"
#include "link/FlashWriter.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace talvik {
class MessageBoxPort;
}

namespace talvik::link {

class XChangerLink;

// What "Flash MultiROM" needs to know of the MultiROM list when it is started, and the step
// that builds the list's image into memory (false when it could not).
struct MultiRomJobInput {
    bool listEmpty = true;
    bool romFits = false;
    int sramBanksUsed = 0;
    std::function<bool(QByteArray& image)> buildImage;
    int sramBanks = 16;  // what the cartridge serves: 4 on a 4 MBit card
};

// How a flash job ended, for callers that want more than the log (the command line's exit code).
// LinkLost: the port failed or the X-Changer stopped answering; the link is back to "not found".
// Cancelled: the user kept the cartridge at the question. SavesNotWritten: the image is on the
// cartridge, but not every kept save went back into its game's area; they wait in their files for
// the next flash.
enum class FlashOutcome {
    Refused,
    Flashed,
    Aborted,
    WriteError,
    FileError,
    LinkLost,
    Cancelled,
    SavesNotWritten
};

// "flashed", "writeError", ...: the outcome as the command line's summary names it.
QString flashOutcomeName(FlashOutcome outcome);

// What a job that got as far as its banks did: what the closing log line tells.
struct FlashTotals {
    std::int64_t bytes = 0;  // of the banks done: written, or found to hold the image already
    int banks = 0;           // done
    int banksPlanned = 0;
    double seconds = 0;  // the bank loop as the user waits for it
    // On the simulator: the same loop in the simulated hardware's own time.
    std::optional<double> virtualSeconds;
};

// Programs a ROM image into the cartridge bank by bank, with the panel's gauge, status label and
// window title kept current, and every refusal logged and shown.
class FlashJob final {
public:
    FlashJob(XChangerLink& link, MessageBoxPort& messages);

    FlashWriter& writer() { return m_writer; }
    // The saves of the cartridge follow their games through every job; without a keeper they
    // stay where they are, and nothing is asked.
    void setSaveKeeper(FlashSaveKeeper* keeper) { m_saves = keeper; }
    // Whether a job asks before it writes over a cartridge that holds anything.
    void setAskBeforeOverwrite(bool ask) { m_askBeforeOverwrite = ask; }

    // The file is read whole before the job starts (a ROM no cartridge takes is refused unread),
    // so nothing that happens to it meanwhile reaches the cartridge.
    FlashOutcome flashRomFile(const QString& path);
    // The image never touches the disk: no file of a fixed name in a shared folder that another
    // user could put a link or a file of their own under.
    FlashOutcome flashMultiRom(const MultiRomJobInput& input);

    // The name the log gives the MultiROM image.
    static QString multiRomImageName() { return QStringLiteral("talvik.gbc"); }
    // Flash bytes of the chip of `flashType`; 0 for none.
    static std::int64_t chipBytes(std::uint8_t flashType);

    // The bank that failed (counted from 1), after a WriteError.
    int failedBankNumber() const { return m_failedBank; }
    BankResult lastResult() const { return m_lastResult; }
    // Of the last job that reached its banks.
    const FlashTotals& totals() const { return m_totals; }
    // The same job's erase units: compared with the cartridge, left as they were, written.
    const UnitCounts& unitCounts() const { return m_units.counts(); }

private:
    void refuse(const QString& logLine, const QString& dialogText);
    // What every job needs of the link: not busy, enabled, a cartridge inserted. Busy and not
    // enabled are both told.
    bool linkReady();
    // The checks of the image itself: a Game Boy ROM that fits the cartridge.
    bool checkImage(const QByteArray& image, std::int64_t* length);
    FlashOutcome flashImage(const QString& name, const QByteArray& image);
    // The question and the keeping of the saves, before the first bank; false ends the job there.
    bool prepareOverwrite(const QByteArray& image, FlashOutcome* outcome);
    FlashOutcome runBanks(const QString& name, const QByteArray& image, std::int64_t length);
    FlashOutcome finishSaves(FlashOutcome flashed);
    void showProgress(int bank, int banks, std::uint32_t startMs);
    void logUnitCounts();
    // The log line with the job's time and rate.
    void logTotals();

    XChangerLink& m_link;
    MessageBoxPort& m_messages;
    FlashWriter m_writer;
    EraseUnitWriter m_units;
    FlashSaveKeeper* m_saves = nullptr;
    bool m_askBeforeOverwrite = false;
    int m_failedBank = 0;
    BankResult m_lastResult = BankResult::Ok;
    FlashTotals m_totals;
};

}  // namespace talvik::link
