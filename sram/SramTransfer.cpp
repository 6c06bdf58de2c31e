/*
 * Moves the save of one grid row between the cartridge and a file. Both commands enter transfer(),
 * which keeps a second transfer out, checks that the analysed cartridge is still inserted,
 * validates the row's area and asks for a path. save() then reads the area and commits it to the
 * file; load() reads the file, backs up the old contents, writes the banks and compares them after
 * reading back. All cartridge reads of an area go through readArea(), and failures travel back as
 * a TransferOutcome, with the messages shown in the status pane.
 */
#include "sram/SramTransfer.h"

#include "app/AtomicFile.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/PlainFileRead.h"
#include "app/VerifiedCopy.h"
#include "library/GbHeader.h"
#include "link/JobTotals.h"
#include "link/XChangerLink.h"
#include "sram/CartContents.h"
#include "sram/CartIdentity.h"
#include "sram/SramGrid.h"
#include "sram/SramStatus.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace talvik::sram {

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The error number, and what it means for the file, so that a number alone need not be looked up.
QString ioError(int number, const QString& path, const QString& reason) {
    // Gives, for example, IO-Error 13 ("game.sav": reason); the folder is left out.
    return QStringLiteral("IO-Error ") + QString::number(number) + QStringLiteral(" (") +
           quoted(QFileInfo(path).fileName()) + QStringLiteral(": ") + reason + QLatin1Char(')');
}

// The kind comes from an area that passed checkedArea(), so the default case stands for 1024 kbit.
QString tooSmallMessage(std::uint8_t kind) {
    switch (kind) {
        case kKind64kbit:
            return QStringLiteral("File too small. 64kbit (8kbyte) required");
        case kKind256kbit:
            return QStringLiteral("File too small. 256kbit (32kbyte) required");
        default:
            return QStringLiteral("File too small. 1024kbit (128kbyte) required");
    }
}

// A game title made fit for a file name on every system.
QString fileNameOf(const QString& title) {
    // Each character outside this set becomes one underscore, so "A/B:C" turns into "A_B_C". A
    // title that is blank after trimming falls back to "sram".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9 ._()!-]"));
    QString name = title.trimmed();
    name.replace(unsafe, QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("sram") : name;
}

}  // namespace

QString SramTransfer::dialogFilter() {
    return QStringLiteral("Gameboy SRAM-files (*.SAV)|*.sav|All files (*.*)|*.*");
}

FileDialogRequest SramTransfer::saveRequest(const QString& startDir) {
    FileDialogRequest request;
    request.caption = QStringLiteral("Save SRAM to file");
    request.filter = dialogFilter();
    request.defaultExtension = QStringLiteral("sav");
    request.startDir = startDir;
    request.promptOverwrite = true;
    request.folderMustExist = true;
    return request;
}

FileDialogRequest SramTransfer::openRequest(const QString& startDir) {
    FileDialogRequest request;
    request.caption = QStringLiteral("Load SRAM from file");
    request.filter = dialogFilter();
    request.defaultExtension = QStringLiteral("sav");
    request.startDir = startDir;
    request.folderMustExist = true;
    request.fileMustExist = true;
    return request;
}

// The program folder is joined without adding a separator, so it has to end with one already.
QString SramTransfer::backupDir() const {
    return m_env.app.programDir + QStringLiteral("backup/sram/");
}

TransferOutcome SramTransfer::saveSramToFile(int row) {
    return transfer(row, true);
}

TransferOutcome SramTransfer::loadSramFromFile(int row) {
    return transfer(row, false);
}

TransferOutcome SramTransfer::transfer(int row, bool toFile) {
    if (!m_contents.valid) return TransferOutcome::NotValid;
    // A click served during one of our own waits must not start a second transfer.
    if (m_running) return TransferOutcome::Busy;
    // Set before the first wait, since events may run from there on. The branches below set the
    // outcome instead of returning, so they all reach the line that clears the flag.
    m_running = true;
    const PollingHold hold(m_env.app);
    TransferOutcome outcome = TransferOutcome::Refused;
    // The order of these tests matters: sameCart() talks to the cartridge and so must come after
    // the wait for a running scan, and the row's area means something only once the cartridge is
    // known to be the analysed one.
    if (!m_env.link.waitWhileScanning()) {
        m_status.sramStatus(QStringLiteral("X-Changer busy. Try again."));
        outcome = TransferOutcome::Busy;
    } else if (!sameCart()) {
        outcome = TransferOutcome::CartChanged;
    } else if (const std::optional<SramArea> area = checkedArea(row)) {
        // Name and area are copies taken before the dialog opens, so a change to the grid
        // meanwhile does not alter what this transfer works on.
        const QString name = m_grid.row(row).name.trimmed();
        const std::optional<QString> path = toFile ? m_dialogs.saveFile(saveRequest(m_sramDir))
                                                   : m_dialogs.openFile(openRequest(m_sramDir));
        if (!path) {
            outcome = TransferOutcome::Cancelled;
        } else if (!sameCart()) {
            // Swapped while the dialog was open.
            outcome = TransferOutcome::CartChanged;
        } else {
            // The clock and the two counters start after the dialog, so they describe only the job
            // itself.
            link::JobClock clock(m_env.link.io());
            m_env.link.io().markAnswering();
            m_reachedCart = false;
            m_bytesMoved = 0;
            outcome = toFile ? save(*area, name, *path) : load(*area, name, *path);
            // A file that cannot be opened, or is too small, ends the job before readArea()
            // starts, and then no totals are logged. A load stopped by a failed backup is logged
            // with 0 bytes moved.
            if (m_reachedCart)
                m_env.link.log().append(clock.totalsText(
                    toFile ? QStringLiteral("SRAM save job") : QStringLiteral("SRAM load job"),
                    m_bytesMoved));
            // The folder is remembered even when the transfer failed; a cancelled dialog leaves it
            // alone.
            m_sramDir = QFileInfo(*path).absolutePath();
        }
    }
    m_running = false;
    return outcome;
}

// Reads the identity from the cartridge anew on each call. transfer() asks twice, before the row
// is checked and again after the dialog closes.
bool SramTransfer::sameCart() {
    return ReadCartIdentity(m_env.link, m_env.pump) == m_contents.identity();
}

std::optional<SramArea> SramTransfer::checkedArea(int row) {
    // Tested before the row range so that this case gets the message with the size code instead of
    // the general one.
    if (row == 1 && m_contents.unsupportedRamSize()) {
        m_status.sramStatus(QStringLiteral("SRAM size code %1 of selected game is not supported.")
                                .arg(*m_contents.unsupportedRamSize()));
        return std::nullopt;
    }
    // Rows an earlier analysis left behind carry no reliable size or bank.
    if (row < 1 || row > m_contents.analysedRows()) {
        m_status.sramStatus(QStringLiteral("No SRAM-Game selected."));
        return std::nullopt;
    }
    const SramArea area = m_contents.area(row);
    // This also catches a row without SRAM, as its kind has zero banks. The lower bank limit of a
    // 4 MBit card is not tested here; SramAccess refuses such a bank during the transfer.
    if (!fitsCartridge(area)) {
        m_status.sramStatus(QStringLiteral("Not enough SRAM on cart for selected game."));
        return std::nullopt;
    }
    return area;
}

// The bank shown is the cartridge's own number, counted from 0, not the position within the area.
void SramTransfer::refusedBank(int bank) {
    m_status.sramStatus(QStringLiteral("ERROR: SRAM bank %1 is beyond what this cart serves. "
                                       "Transfer stopped.")
                            .arg(bank));
}

// A 256 kbit area from bank 4 reads banks 4 to 7 and returns 32768 bytes, with bank 5 starting at
// byte 8192. The result is all or nothing: a refusal at a later bank discards the banks already
// read.
std::optional<QByteArray> SramTransfer::readArea(const SramArea& area, TransferOutcome& failure) {
    m_reachedCart = true;
    QByteArray bytes;
    const int banks = banksOfKind(area.kind);
    bytes.reserve(banks * kSramBankBytes);
    for (int i = 0; i < banks; ++i) {
        // Keeps the window alive between banks. The running flag and the polling hold are already
        // set, so these events cannot start a second transfer.
        m_env.pump.pumpEvents();
        const int bank = area.firstBank + i;
        if (m_access.readSramBank(bank) != SramResult::Ok) {
            refusedBank(bank);
            failure = TransferOutcome::LinkRefused;
            return std::nullopt;
        }
        // The link's buffer is reused for the next bank, so the bytes are copied out now.
        bytes.append(reinterpret_cast<const char*>(m_env.link.buffer().bytes.data()),
                     kSramBankBytes);
    }
    // An unplugged X-Changer or a pulled cartridge reads as a floating bus, which looks like any
    // other save; only asking the device and the cartridge again tells the two apart.
    if (!m_env.link.recheck() || !library::LogoMatches(m_env.link.readBankHeader(0))) {
        stoppedAnswering();
        failure = TransferOutcome::LinkLost;
        return std::nullopt;
    }
    return bytes;
}

// Without a reason from the port, only the general message is shown and the device is kept. With
// one, such as "port closed", the pane shows "ERROR: Port closed. Transfer stopped." and the
// device is forgotten.
void SramTransfer::stoppedAnswering() {
    link::PortIo& io = m_env.link.io();
    const std::optional<QString> why = io.whyDeviceLost();
    if (!why) {
        m_status.sramStatus(QStringLiteral(
            "ERROR: The cart or the X-Changer stopped answering. Transfer stopped."));
        return;
    }
    // The port tells what went wrong, as a flash job says it; the next scan tick searches the
    // device afresh, on a port opened anew if it had failed.
    QString line = *why;
    // Indexing the first character needs a reason text that is not empty.
    line[0] = line[0].toUpper();
    m_status.sramStatus(QStringLiteral("ERROR: ") + line + QStringLiteral(". Transfer stopped."));
    io.acknowledgePortFailure();
    m_env.link.forgetDevice();
}

TransferOutcome SramTransfer::save(const SramArea& area, const QString& name, const QString& path) {
    // The file appears under its name only once every bank is in it, so neither a refused bank
    // nor a failing disk leaves a truncated save there.
    AtomicFileWriter writer(path);
    // Opened before the cartridge is read, so a path that cannot be written fails at once.
    if (!writer.open(nullptr)) {
        m_status.sramStatus(ioError(writer.errorNumber(), path, writer.errorString()));
        return TransferOutcome::FileError;
    }
    // Only a starting value: readArea() sets the real outcome whenever it returns nothing.
    TransferOutcome failure = TransferOutcome::Transferred;
    const std::optional<QByteArray> bytes = readArea(area, failure);
    if (!bytes) return failure;
    if (!writer.write(*bytes) || !writer.commit(nullptr)) {
        m_status.sramStatus(ioError(writer.errorNumber(), path, writer.errorString()));
        return TransferOutcome::FileError;
    }
    // Counted only after the commit, so a failed save reports 0 bytes.
    m_bytesMoved = bytes->size();
    m_status.sramStatus(transferSizeText(area.kind) + QStringLiteral(" SRAM transferred from ") +
                        quoted(name) + QStringLiteral(" to ") + quoted(QFileInfo(path).fileName()) +
                        QLatin1Char('.'));
    return TransferOutcome::Transferred;
}

// The order protects the old save: file read and size check, read of the current area, backup, and
// only then the first write. A failure in any step before the writes leaves the SRAM contents as
// they were.
TransferOutcome SramTransfer::load(const SramArea& area, const QString& name, const QString& path) {
    const qint64 needed = qint64{banksOfKind(area.kind)} * kSramBankBytes;
    // The whole area is read before the cartridge is touched, so a read error writes nothing. No
    // cartridge has more SRAM than a save file may hold, so a larger one is not read at all.
    const PlainFileRead file = readPlainFile(path, kMaxSaveFileBytes);
    if (!file.ok()) {
        m_status.sramStatus(ioError(file.errorNumber, path, file.reason));
        return TransferOutcome::FileError;
    }
    // A longer file is accepted and only its start is used: for 64 kbit, 8191 bytes are refused,
    // while of 32768 bytes the first 8192 are loaded.
    if (file.bytes.size() < needed) {
        m_status.sramStatus(tooSmallMessage(area.kind));
        return TransferOutcome::FileTooSmall;
    }
    const QByteArray bytes = file.bytes.left(needed);

    TransferOutcome failure = TransferOutcome::Transferred;
    // Besides supplying the backup, this read goes through the same banks as the writes below, so
    // a bank beyond the limit is found before anything is changed.
    const std::optional<QByteArray> previous = readArea(area, failure);
    if (!previous) return failure;
    if (const TransferOutcome kept = keepBackup(*previous, name);
        kept != TransferOutcome::Transferred)
        return kept;

    link::BankBuffer& buffer = m_env.link.buffer();
    const int banks = banksOfKind(area.kind);
    for (int i = 0; i < banks; ++i) {
        m_env.pump.pumpEvents();
        // Copied after the events have run, so nothing they do to the shared buffer can end up in
        // the bank. The reads before this loop used the same buffer too.
        std::memcpy(buffer.bytes.data(), bytes.constData() + i * kSramBankBytes, kSramBankBytes);
        // The banks before a refused one already hold the new data, so the area may be part new
        // and part old here; the backup has the former contents.
        if (m_access.writeSramBank(area.firstBank + i) != SramResult::Ok) {
            refusedBank(area.firstBank + i);
            return TransferOutcome::LinkRefused;
        }
        m_bytesMoved += kSramBankBytes;
    }

    // Reads the whole area again instead of relying on the results of the writes, which only tell
    // whether a bank was refused.
    const std::optional<QByteArray> written = readArea(area, failure);
    if (!written) return failure;
    if (*written != bytes) {
        // Both arrays have the same length, so the search stays in bounds. Only the first
        // difference is reported: at byte 20000 of an area from bank 4, 20000 / 8192 gives 2,
        // hence bank 6.
        const auto differs = std::mismatch(bytes.begin(), bytes.end(), written->begin()).first;
        const int bank =
            area.firstBank + static_cast<int>((differs - bytes.begin()) / kSramBankBytes);
        m_status.sramStatus(QStringLiteral("ERROR: SRAM of ") + quoted(name) +
                            QStringLiteral(" differs from ") + quoted(QFileInfo(path).fileName()) +
                            QStringLiteral(" after writing (bank %1).").arg(bank));
        return TransferOutcome::VerifyFailed;
    }
    m_status.sramStatus(transferSizeText(area.kind) + QStringLiteral(" SRAM transferred from ") +
                        quoted(QFileInfo(path).fileName()) + QStringLiteral(" to ") + quoted(name) +
                        QLatin1Char('.'));
    return TransferOutcome::Transferred;
}

QString SramTransfer::backupPath(const QString& name) const {
    const QString stem = backupDir() + fileNameOf(name) + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = stem + QStringLiteral(".sav");
    // The time in the name only goes down to seconds, so a second backup of the same game within
    // one second gets "-2", the next "-3", and an existing backup is not replaced.
    for (int n = 2; QFileInfo::exists(path); ++n) path = stem + QStringLiteral("-%1.sav").arg(n);
    return path;
}

// Transferred means here that the backup is in place; load() goes on to write only with that
// result.
TransferOutcome SramTransfer::keepBackup(const QByteArray& contents, const QString& name) {
    const QString path = backupPath(name);
    // This text stands for a failed mkpath(), which gives no reason of its own. The copy runs only
    // once the folder exists, and it receives the string to report its own error.
    QString error = QStringLiteral("the folder cannot be created");
    // Read back before anything is loaded: the backup may be the only copy of that save.
    if (!QDir().mkpath(backupDir()) || !writeVerifiedCopy(path, contents, &error)) {
        m_status.sramStatus(QStringLiteral("ERROR: Could not keep a backup of ") + quoted(name) +
                            QStringLiteral(" in ") + quoted(QDir::toNativeSeparators(backupDir())) +
                            QStringLiteral(" (") + error + QStringLiteral("). Nothing loaded."));
        return TransferOutcome::BackupFailed;
    }
    m_status.sramStatus(QStringLiteral("Backup of ") + quoted(name) + QStringLiteral(" saved as ") +
                        quoted(QDir::toNativeSeparators(path)) + QLatin1Char('.'));
    return TransferOutcome::Transferred;
}

}  // namespace talvik::sram
