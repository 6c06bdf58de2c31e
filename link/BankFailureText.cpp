/*
 * Turns the result of a bank write into words for the log, adding the flash address of a mismatch
 * where one is known.
 */
#include "link/BankFailureText.h"

namespace talvik::link {

namespace {

// Six hex digits with leading zeros: 0x4123 becomes "004123". toUpper() applies to the digits
// alone, so the "0x" before them stays in lower case.
QString mismatchText(std::optional<std::uint32_t> address) {
    if (!address) return QStringLiteral("verify mismatch");
    return QStringLiteral("verify mismatch at 0x") +
           QStringLiteral("%1").arg(*address, 6, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString bankFailureText(BankResult result, std::uint8_t flashType,
                        std::optional<std::uint32_t> mismatch) {
    switch (result) {
        case BankResult::Ok:
            return QStringLiteral("written");
        case BankResult::StatusBit5:
            // The same result is worded as a failed erase for flash type 64 and as a plain status
            // failure for the other types.
            return flashType == 64 ? QStringLiteral("the block erase failed")
                                   : QStringLiteral("the chip reported a failure (status bit 5)");
        case BankResult::StatusBit4:
            return QStringLiteral("the chip reported a program failure (status bit 4)");
        case BankResult::PageNotWritten:
            return mismatchText(mismatch) + QStringLiteral(" after 10 attempts");
        case BankResult::NoFlashChip:
            return QStringLiteral("no flash chip recognised");
        case BankResult::ChipNotReady:
            return QStringLiteral("chip not ready");
        case BankResult::BankDiffers:
            return mismatchText(mismatch);
        case BankResult::BankOutOfRange:
            return QStringLiteral("the bank lies beyond the chip");
        case BankResult::StatusTimeout:
            return QStringLiteral("time-out: the chip did not report ready");
    }
    // A value that none of the cases covers is still logged, by its number.
    return QStringLiteral("result %1").arg(static_cast<int>(result));
}

}  // namespace talvik::link
