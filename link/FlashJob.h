#pragma once

#include "link/EraseUnitWriter.h"
#include "link/FlashWriter.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace talvik {
class MessageBoxPort;
}

namespace talvik::link {

class XChangerLink;

// What "Flash MultiROM" needs to know of the MultiROM list when it is started, and the step
// that writes the list's image to a file (false when it could not).
struct MultiRomJobInput {
    bool listEmpty = true;
    bool romFits = false;
    int sramBanksUsed = 0;
    std::function<bool(const QString& imagePath)> buildImage;
};

// How a flash job ended, for callers that want more than the log (the command line's exit code).
enum class FlashOutcome { Refused, Flashed, Aborted, WriteError, FileError };

// Programs a ROM image into the cartridge bank by bank, with the panel's gauge, status label and
// window title kept current, and every refusal logged and shown.
class FlashJob final {
public:
    FlashJob(XChangerLink& link, MessageBoxPort& messages);

    FlashWriter& writer() { return m_writer; }

    FlashOutcome flashRomFile(const QString& path);
    FlashOutcome flashMultiRom(const QString& tempDir, const MultiRomJobInput& input);

    // TempDir followed by "talvik.gbc", with a separator unless TempDir ends in one.
    static QString multiRomImagePath(const QString& tempDir);
    // Flash bytes of the chip of `flashType`; 0 for none.
    static std::int64_t chipBytes(std::uint8_t flashType);

    // The bank that failed (counted from 1), after a WriteError.
    int failedBankNumber() const { return m_failedBank; }
    BankResult lastResult() const { return m_lastResult; }
    // Of the last job that reached its banks: the erase units it compared, left and wrote.
    const UnitCounts& unitCounts() const { return m_units.counts(); }

private:
    void refuse(const QString& logLine, const QString& dialogText);
    // What every job needs of the link: not busy, enabled, a cartridge inserted. Busy and not
    // enabled are both told.
    bool linkReady();
    bool checkPreconditions(const QString& path, std::int64_t* length);
    FlashOutcome runBanks(const QString& path, std::int64_t length);
    void showProgress(int bank, int banks, std::uint32_t startMs);
    void logUnitCounts();

    XChangerLink& m_link;
    MessageBoxPort& m_messages;
    FlashWriter m_writer;
    EraseUnitWriter m_units;
    int m_failedBank = 0;
    BankResult m_lastResult = BankResult::Ok;
};

}  // namespace talvik::link
