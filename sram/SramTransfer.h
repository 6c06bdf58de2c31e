#pragma once

#include "app/FileDialogPort.h"
#include "sram/SramAccess.h"
#include "sram/SramArea.h"
#include "sram/SramEnvironment.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace talvik::sram {

class CartContents;
class SramGrid;
class SramStatus;

// How a transfer ended. Every outcome but Transferred leaves the target as it was, except
// VerifyFailed and a LinkRefused write, which say so in the status pane.
enum class TransferOutcome {
    Transferred,
    NotValid,   // no analysis to go by: nothing happens
    Busy,       // another transfer, or a scan tick paused in a wait, holds the port
    Refused,    // the row has no usable area; the status pane says why
    Cancelled,  // the user closed the dialog
    FileTooSmall,
    FileError,     // "IO-Error " and the number
    LinkRefused,   // a bank beyond the cartridge's SRAM bank limit
    LinkLost,      // the X-Changer or the cartridge stopped answering during the transfer
    BackupFailed,  // the save about to be overwritten could not be kept, so nothing was written
    VerifyFailed,  // the cartridge does not hold what was written
    CartChanged,   // another cartridge than the analysed one is inserted: nothing happens
};

// The two commands of the SRAM tab: a game's save area to a file and a file back into it. A load
// first keeps the area's current contents as a backup and reads the area back after writing.
class SramTransfer final {
public:
    static QString dialogFilter();
    static FileDialogRequest saveRequest(const QString& startDir);
    static FileDialogRequest openRequest(const QString& startDir);

    SramTransfer(SramEnvironment environment, const CartContents& contents, const SramGrid& grid,
                 SramStatus& status)
        : m_env(environment),
          m_access(environment.link),
          m_contents(contents),
          m_grid(grid),
          m_status(status) {}

    // The start folder of both dialogs ("SRAM_Dir"); it follows every file chosen.
    const QString& sramDir() const { return m_sramDir; }
    void setSramDir(const QString& dir) { m_sramDir = dir; }

    bool running() const { return m_running; }

    // Row `row`'s save to the file at `path`, and the file back into the row's save area.
    TransferOutcome saveSramToFile(int row, const QString& path);
    TransferOutcome loadSramFromFile(int row, const QString& path);
    // The same with the file chosen in a dialog that starts in sramDir(). It opens only once the
    // row is known to have an area to transfer, with the port held, so a refused row asks
    // nothing and a cartridge swapped while it is open is noticed.
    TransferOutcome saveSramToChosenFile(int row, FileDialogPort& dialogs);
    TransferOutcome loadSramFromChosenFile(int row, FileDialogPort& dialogs);

    // The folder below ProgramDir where loads keep the save they replace.
    QString backupDir() const;

private:
    // The file of a transfer, or nothing when the user cancelled.
    using FileChoice = std::function<std::optional<QString>()>;

    TransferOutcome transfer(int row, bool toFile, const FileChoice& chooseFile);
    // Whether the cartridge in the X-Changer is still the one the rows were read from.
    bool sameCart();
    std::optional<SramArea> checkedArea(int row);
    TransferOutcome save(const SramArea& area, const QString& name, const QString& path);
    TransferOutcome load(const SramArea& area, const QString& name, const QString& path);
    // The area's bytes in bank order; nothing, with `failure` set and the reason shown, when the
    // link refuses a bank or the device or cartridge no longer answers afterwards.
    std::optional<QByteArray> readArea(const SramArea& area, TransferOutcome& failure);
    // Says why the device or the cartridge no longer answers, and forgets a device that is gone.
    void stoppedAnswering();
    TransferOutcome keepBackup(const QByteArray& contents, const QString& name);
    QString backupPath(const QString& name) const;
    void refusedBank(int bank);

    SramEnvironment m_env;
    SramAccess m_access;
    const CartContents& m_contents;
    const SramGrid& m_grid;
    SramStatus& m_status;
    QString m_sramDir;
    bool m_running = false;
    // Of the transfer under way: whether it has reached the cartridge, and the bytes of the save
    // written to the file or the cartridge.
    bool m_reachedCart = false;
    std::int64_t m_bytesMoved = 0;
};

}  // namespace talvik::sram
