/*
 * Takes one file from its path to a row in the MultiROM list. AddFileToMultiRom makes the checks
 * that need no reading, then appendAnalysedFile decodes the header, rejects non-ROMs and
 * duplicates, and builds the row. Once the file could be opened, the hooks run whether or not a
 * row was added.
 */
#include "library/DirectAdd.h"

#include "library/GbHeader.h"
#include "library/Hex.h"
#include "library/LibraryRows.h"
#include "library/Strip.h"

#include <QFile>
#include <QFileInfo>

namespace talvik::library {

namespace {

// Builds and appends the row; false when nothing was added.
bool appendAnalysedFile(QFile& file, const QString& path, bool strip, DirectAddTarget& target) {
    // The window is zero-filled first: a file too short for the logo fails the logo test.
    const QByteArray window = file.read(kHeaderWindowSize);
    // An empty read ends here only when the file reports an error; an empty file goes on to the
    // logo test.
    if (window.isNull() && file.error() != QFileDevice::NoError) return false;
    const TGbHeader header = DecodeHeader(window);
    if (!LogoMatches(header)) return false;

    const QString crc = HexWord(header.GlobalChecksum);
    const QString cc = HexByte(header.HeaderChecksum);
    // Tested before StripFile, so a duplicate costs no more than reading the header window.
    if (KeyInMultiRom(target.multiRom, crc + cc)) return false;

    // Without stripping the row shows the file's full length. A failed strip adds no row rather
    // than falling back to that length.
    std::int64_t size = file.size();
    if (strip) {
        const std::optional<std::uint16_t> banks = StripFile(path);
        if (!banks) return false;
        size = static_cast<std::int64_t>(*banks) * kBankSize;
    }

    const QString sramText = directAddSramText(header);
    RowCells cells;
    auto set = [&cells](Column c, QString text) {
        cells[static_cast<std::size_t>(columnIndex(c))] = std::move(text);
    };
    set(Column::Title, header.Title);
    set(Column::File, path);
    set(Column::Crc, crc);
    set(Column::Cc, cc);
    set(Column::Cgb, yesNo(isCgb(header)));
    set(Column::Sgb, yesNo(isSgb(header)));
    set(Column::MBit, SizeToMbit(size, target.decimalSeparator));
    set(Column::Sram,
        sramText == QLatin1String("0") ? QStringLiteral("-") : sramText + QStringLiteral(" kbit"));

    // The entry keeps the plain numbers beside the display texts: SRAM "0" is shown as "-" and
    // "64" as "64 kbit", while sramKbit holds "0" and "64".
    RowListEntry entry;
    entry.sizeBytes = QString::number(size);
    entry.sramKbit = sramText;
    if (!target.multiRom.appendRow(cells, entry)) return false;

    if (const int libraryRow = target.library.findFile(path))
        target.library.setInMultiRom(libraryRow, true);
    return true;
}

}  // namespace

bool AddFileToMultiRom(const QString& path, bool strip, DirectAddTarget& target) {
    // With 4095 rows one more is taken; with 4096 the file is refused before it is opened.
    if (!QFileInfo(path).isFile() || target.multiRom.count() >= kMultiRomMaxRows) return false;
    if (LargerThanAnyCartridge(path)) {
        if (target.tooLarge) target.tooLarge->append(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const bool added = appendAnalysedFile(file, path, strip, target);
    // Closed here so that the hooks run without the file held open.
    file.close();
    if (target.hooks) {
        target.hooks->repaintLibrary();
        target.hooks->rebuildPatchList();
        target.hooks->refreshAccounting();
    }
    return added;
}

}  // namespace talvik::library
