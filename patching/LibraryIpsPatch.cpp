/*
 * Patches the ROM file of a library row with an IPS file that the user picks, then brings the
 * grids in line. ApplyIpsToLibraryRom runs the steps in order: pick the file, confirm, rewrite
 * through patchRomFile, log, update the rows. A cancelled or failed step returns before a cell is
 * changed, so the rows take on the patched values only after patchRomFile has reported success.
 */
#include "patching/LibraryIpsPatch.h"

#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/MessageBoxPort.h"
#include "library/Columns.h"
#include "library/GbHeader.h"
#include "library/Hex.h"
#include "library/RomTable.h"
#include "library/Strip.h"
#include "patching/RomBackup.h"

#include <QDir>
#include <QFileInfo>

namespace talvik::patching {

using library::Column;

namespace {

FileDialogRequest ipsDialogRequest(const QString& startDir) {
    FileDialogRequest request;
    request.caption = QStringLiteral("Apply IPS-Patch");
    request.filter = QStringLiteral("IPS-files (*.ips)|*.ips|All files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("IPS");
    request.startDir = startDir;
    request.fileMustExist = true;
    return request;
}

// "Title", "CRC" and "CC" from the patched header, the stripped size and its "MBit" text, all
// copied to the first MultiROM row of the same file.
void updateRowsAfterPatch(LibraryIpsPatchContext& context, int row, const RomFilePatch& patch) {
    library::RomTable& rows = context.libraryRows;
    const library::TGbHeader header =
        library::DecodeHeader(patch.data.left(library::kHeaderWindowSize));
    // These cells are written before reloadPalettes runs, so a lookup made from the row there
    // works with the patched ROM's values.
    rows.setCell(row, Column::Title, header.Title);
    rows.setCell(row, Column::Crc, library::HexWord(header.GlobalChecksum));
    rows.setCell(row, Column::Cc, library::HexByte(header.HeaderChecksum));

    // The database may know the patched ROM under its new key, and no longer the old one.
    if (context.reloadPalettes) context.reloadPalettes();

    // StripBanks counts banks, and the product is taken in 64 bits. Both the plain size and its
    // MBit text derive from it, so they agree.
    const std::int64_t stripped =
        std::int64_t{library::StripBanks(patch.data.constData(), patch.newLength)} *
        library::kBankSize;
    const QString sizeText = QString::number(stripped);
    // The row's settled flag is read back and passed on, so that the patch changes the size
    // without changing that state.
    rows.setSize(row, sizeText, rows.listEntry(row).sizeSettled == QStringLiteral("1"));
    rows.setCell(row, Column::MBit, library::SizeToMbit(stripped, context.decimalSeparator));

    library::RomTable& list = context.multiRomRows;
    // The file cell is the link between the two grids; 0 means that the MultiROM list doesn't hold
    // this file.
    const int listRow = list.findFile(rows.cell(row, Column::File));
    if (listRow == 0) return;
    for (const Column column : {Column::Title, Column::MBit, Column::Crc, Column::Cc})
        list.setCell(listRow, column, rows.cell(row, column));
    list.setSize(listRow, sizeText, list.listEntry(listRow).sizeSettled == QStringLiteral("1"));
}

QString nativeQuoted(const QString& path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// The file is changed in place, so the user hears what is kept before it happens.
bool confirmRewrite(LibraryIpsPatchContext& context, const QString& romPath, const QString& ipsPath,
                    const QString& backupDir) {
    if (!context.messages) return true;
    // The backup name is worked out for the question alone; patchRomFile is given just the folder,
    // and the log line later names the path it reports back.
    const QString kept =
        backupDir.isEmpty()
            ? QStringLiteral("No copy of it is kept, as \"Create backups\" is off.")
            : QStringLiteral("The ROM as it is now is kept as ") +
                  nativeQuoted(freeBackupPath(backupDir, QFileInfo(romPath).fileName())) +
                  QLatin1Char('.');
    const QString question = QStringLiteral("Apply ") +
                             nativeQuoted(QFileInfo(ipsPath).fileName()) + QStringLiteral(" to ") +
                             nativeQuoted(romPath) +
                             QStringLiteral("? The ROM file is rewritten with the patch. ") + kept;
    // An answer other than Ok counts as a refusal.
    return context.messages->show(QStringLiteral("Apply IPS-Patch"), question,
                                  MessageIcon::Question,
                                  MessageButtons::OkCancel) == MessageResult::Ok;
}

}  // namespace

LibraryIpsPatchResult ApplyIpsToLibraryRom(LibraryIpsPatchContext& context, int row) {
    if (context.libraryRows.isEmpty() || !context.libraryRows.isRomRow(row))
        return LibraryIpsPatchResult::NothingDone;
    const std::optional<QString> ipsPath =
        context.dialogs.openFile(ipsDialogRequest(context.ipsDir));
    if (!ipsPath || ipsPath->isEmpty()) return LibraryIpsPatchResult::NothingDone;
    // ipsDir refers to the caller's string, so the folder is remembered even if the question is
    // then declined or the patch fails.
    context.ipsDir = QFileInfo(*ipsPath).absolutePath();

    const QString romPath = context.libraryRows.cell(row, Column::File);
    // An empty folder stands for no backups; confirmRewrite words its question by it and
    // patchRomFile receives the same value.
    const QString backupDir =
        context.createBackups ? QDir(context.programDir).filePath(kBackupFolderName) : QString();
    if (!confirmRewrite(context, romPath, *ipsPath, backupDir))
        return LibraryIpsPatchResult::NothingDone;
    const RomFilePatch patch = patchRomFile(romPath, *ipsPath, backupDir, context.log);
    if (patch.status != RomFilePatchStatus::Patched) return LibraryIpsPatchResult::Failed;
    // The wording depends on backupPath rather than on the option, so the log follows the outcome
    // and not the setting.
    context.log.append(QStringLiteral("IPS-Patch ") + nativeQuoted(QFileInfo(*ipsPath).fileName()) +
                       QStringLiteral(" applied to ") + nativeQuoted(romPath) +
                       (patch.backupPath.isEmpty()
                            ? QStringLiteral("; no backup was kept.")
                            : QStringLiteral("; the unpatched ROM is kept as ") +
                                  nativeQuoted(patch.backupPath) + QLatin1Char('.')));

    updateRowsAfterPatch(context, row, patch);
    return LibraryIpsPatchResult::Patched;
}

}  // namespace talvik::patching
