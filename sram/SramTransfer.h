#pragma once

#include "app/FileDialogPort.h"
#include "sram/SramAccess.h"
#include "sram/SramArea.h"
#include "sram/SramEnvironment.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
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
                 SramStatus& status, FileDialogPort& dialogs)
        : m_env(environment),
          m_access(environment.link),
          m_contents(contents),
          m_grid(grid),
          m_status(status),
          m_dialogs(dialogs) {}

    // The start folder of both dialogs ("SRAM_Dir"); it follows every file chosen.
    const QString& sramDir() const { return m_sramDir; }
    void setSramDir(const QString& dir) { m_sramDir = dir; }

    bool running() const { return m_running; }

    TransferOutcome saveSramToFile(int row);
    TransferOutcome loadSramFromFile(int row);

    // The folder below ProgramDir where loads keep the save they replace.
    QString backupDir() const;

private:
    TransferOutcome transfer(int row, bool toFile);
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
    FileDialogPort& m_dialogs;
    QString m_sramDir;
    bool m_running = false;
    // Of the transfer under way: whether it has reached the cartridge, and the bytes of the save
    // written to the file or the cartridge.
    bool m_reachedCart = false;
    std::int64_t m_bytesMoved = 0;
};

}  // namespace talvik::sram
