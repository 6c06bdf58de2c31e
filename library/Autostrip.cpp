/*
 * Settles library rows one per call, replacing the listed size with the stripped one. The position
 * is kept in the library's autostripCursor, which moves on before the file is read, so an
 * unreadable file is not tried again at the next call.
 */
#include "library/Autostrip.h"

#include "library/Hex.h"
#include "library/Strip.h"

namespace talvik::library {

AutostripOutcome AutostripStep(LibraryState& library, const AutostripConditions& conditions,
                               QChar decimalSeparator) {
    RomTable& rows = library.rows;
    // The cursor names the row handled last: with rowCount 3, cursor 1 leads to row 2, and cursor
    // 2 stands aside.
    if (rows.isEmpty() || library.autostripCursor + 1 >= rows.rowCount() || !conditions.ready ||
        !conditions.enabled || library.scanRunning)
        return AutostripOutcome::StoodAside;

    const int row = ++library.autostripCursor;
    if (rows.listEntry(row).sizeSettled == QLatin1String("1")) return AutostripOutcome::Stepped;

    const std::optional<std::uint16_t> banks = StripFile(rows.cell(row, Column::File));
    if (!banks) return AutostripOutcome::ReadFailed;
    const std::int64_t size = static_cast<std::int64_t>(*banks) * kBankSize;
    rows.setCell(row, Column::MBit, SizeToMbit(size, decimalSeparator));
    rows.setSize(row, QString::number(size), true);
    return AutostripOutcome::Stepped;
}

}  // namespace talvik::library
