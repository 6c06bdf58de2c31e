/*
 * Turns the totals of a list into the label texts, colours and gauge that show how much cartridge
 * space it takes. ComputeSpaceDisplay fills one SpaceDisplay in order: the RAM label, the ROM
 * label, then the gauge. The ROM step settles the cartridge size that the gauge is measured
 * against, so it has to come first. No state is kept between calls.
 */
#include "multirom/SpaceAccounting.h"

#include "library/Hex.h"
#include "multirom/SramAllocation.h"

#include <cmath>

namespace talvik::multirom {

namespace {

// One Mbit is 131072 bytes, so 4 Mbit gives 524288. An unknown size yields 1 rather than 0, which
// keeps the gauge's division valid and shows any list above one byte as overfull.
std::int64_t CapacityBytes(std::uint8_t cartSizeMbit) {
    switch (cartSizeMbit) {
        case 4:
            return 524288;
        case 16:
            return 2097152;
        case 64:
            return 8388608;
        default:
            break;
    }
    return 1;
}

}  // namespace

CartSize CartSizeFromMbit(int mbit) {
    switch (mbit) {
        case 4:
            return CartSize::Mbit4;
        case 16:
            return CartSize::Mbit16;
        case 64:
            return CartSize::Mbit64;
        default:
            break;
    }
    return CartSize::None;
}

// The remaining fields keep their defaults, so romFits is false until a computed display replaces
// this one.
SpaceDisplay InitialSpaceDisplay() {
    SpaceDisplay display;
    display.romText = QStringLiteral("ROM: 0MBit used. 64MBit free.");
    display.ramText = QStringLiteral("RAM: 0 kbit used");
    return display;
}

QString FractionText(double value, QChar decimalSeparator) {
    // Zero has no logarithm, and infinities or NaN have no digits to print; all of them read "0".
    if (value == 0.0 || !std::isfinite(value)) return QStringLiteral("0");
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // The leading digit's place sets the decimals: 3.5 has exponent 0 and gets 14, while 0.125 has
    // exponent -1 and gets 15. From exponent 14 upwards none are left.
    const int decimals = std::max(0, 14 - exponent);
    QString text = QString::number(value, 'f', decimals);
    // Without a point the trailing zeros belong to the whole number and must stay.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    // Replaced last, because the trimming above looks for a plain point.
    text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

// Reading stops at the first character that is not a digit, so "4096 bytes" gives 4096 but "1,024"
// gives 1.
std::int64_t LeadingNumber(const QString& text) {
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        value = value * 10 + (c.unicode() - '0');
        if (value > (std::int64_t{1} << 40)) break;  // no ROM is that big; keeps the sum sane
    }
    return value;
}

SpaceDisplay ComputeSpaceDisplay(const SpaceInputs& in) {
    SpaceDisplay display;
    display.ledCount = in.entryCount;

    const int sramKbit = in.sramBanks * kSramBankKbit;
    display.ramText =
        QStringLiteral("RAM: ") + QString::number(sramKbit) + QStringLiteral(" kbit SRAM used.");
    const bool tooMuch = in.sramBanks > in.cartSramBanks;
    if (tooMuch) {
        display.ramText += QLatin1Char(' ') +
                           QString::number(sramKbit - in.cartSramBanks * kSramBankKbit) +
                           QStringLiteral(" kbit too much");
        display.ramColour = LabelColour::Red;
    }
    if (in.lostSaves > 0) {
        // The label has room for a few words more; the tooltip says the rest.
        if (!tooMuch)
            display.ramText += in.lostSaves == 1
                                   ? QStringLiteral(" 1 save lost.")
                                   : QStringLiteral(" %1 saves lost.").arg(in.lostSaves);
        display.ramToolTip =
            in.lostSaves == 1
                ? QStringLiteral(
                      "1 game of the list needs more SRAM than a MultiROM gives a game "
                      "(1024 kbit): it will lose its saves.")
                : QStringLiteral(
                      "%1 games of the list need more SRAM than a MultiROM gives a "
                      "game (1024 kbit): they will lose their saves.")
                      .arg(in.lostSaves);
    }

    const double used = library::sizeToMbitValue(in.totalBytes);
    display.romText = QStringLiteral("ROM: ") + FractionText(used, in.decimalSeparator) +
                      QStringLiteral(" Mbit used.");
    display.cartSizeMbit = in.lastCartSizeMbit;
    // Without a detected cartridge the last known size serves the gauge only: the label names no
    // free space and romFits stays false.
    if (in.detected != CartSize::None) {
        display.cartSizeMbit = static_cast<std::uint8_t>(in.detected);
        const double free = static_cast<double>(display.cartSizeMbit) - used;
        // A list that fills the cartridge exactly still fits.
        display.romFits = free >= 0;
        if (display.romFits)
            display.romText +=
                FractionText(free, in.decimalSeparator) + QStringLiteral(" MBit free.");
        else
            display.romText += QLatin1Char(' ') + FractionText(-free, in.decimalSeparator) +
                               QStringLiteral(" MBit too much.");
        display.romColour = display.romFits ? LabelColour::WindowText : LabelColour::Red;
    }

    const std::int64_t capacity = CapacityBytes(display.cartSizeMbit);
    if (in.totalBytes > capacity) {
        display.gauge = 100;
        display.gaugeFrom = kRed;
        display.gaugeTo = kMaroon;
    } else {
        // Multiplying first keeps the percentage in integer arithmetic: 1048576 of 2097152 bytes
        // gives 50. The result is rounded down, so one byte short of full shows 99, and 100 in
        // this branch means exactly full.
        display.gauge = static_cast<int>(in.totalBytes * 100 / capacity);
        const bool full = in.totalBytes == capacity;
        display.gaugeFrom = full ? kYellow : kOlive;
        display.gaugeTo = full ? kOrange : kGreen;
    }
    return display;
}

}  // namespace talvik::multirom
