/*
 * Pins down the texts, colours, gauge and fit flag of the space display. One table of cases runs
 * through ComputeSpaceDisplay() for the ROM side, and a second does the same for the SRAM label
 * while the ROM inputs stay fixed. Both build on Inputs(), so a case states just what it changes.
 * The remaining tests cover the captions before a first computation, the colour encoding and the
 * reading of sizes.
 */
#include "multirom/SpaceAccounting.h"

#include <gtest/gtest.h>

namespace talvik::multirom {
namespace {

// Serves as the total of an empty list: 32768 * 8 / 1048576 = 0.25, which is why the empty cases
// already show 0.25 Mbit used.
constexpr std::int64_t kMenu = 32768;

struct AccountingCase {
    const char* name;
    SpaceInputs in;
    const char* romText;
    LabelColour romColour;
    int gauge;
    Rgb from;
    Rgb to;
    bool fits;
    int cartSizeMbit;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in failures; without
// it the parameter would be printed as raw bytes.
void PrintTo(const AccountingCase& c, std::ostream* os) {
    *os << c.name;
}

SpaceInputs Inputs(std::int64_t total, CartSize cart, std::uint8_t last = 64, QChar sep = '.') {
    SpaceInputs in;
    // Independent of the total; the parameterised test compares ledCount with it.
    in.entryCount = 3;
    in.totalBytes = total;
    in.detected = cart;
    // The gauge is measured against this size when cart is None. With 4, a total of 557056 bytes
    // exceeds 524288 and the gauge turns red, yet the label stays neutral and does not say too
    // much.
    in.lastCartSizeMbit = last;
    in.decimalSeparator = sep;
    return in;
}

class AccountingCases : public testing::TestWithParam<AccountingCase> {};

TEST_P(AccountingCases, RomLabelGaugeAndFit) {
    const AccountingCase& c = GetParam();
    const SpaceDisplay d = ComputeSpaceDisplay(c.in);
    EXPECT_EQ(d.romText.toStdString(), c.romText);
    EXPECT_EQ(d.romColour, c.romColour);
    EXPECT_EQ(d.gauge, c.gauge);
    EXPECT_EQ(d.gaugeFrom, c.from);
    EXPECT_EQ(d.gaugeTo, c.to);
    EXPECT_EQ(d.romFits, c.fits);
    EXPECT_EQ(d.cartSizeMbit, c.cartSizeMbit);
    EXPECT_EQ(d.ledCount, c.in.entryCount);
}

// Used space is the total * 8 / 1048576, and the gauge is a percentage cut to an integer.
// HalfOf16WithComma has 1032768 of 2097152 bytes, 49.2 percent, so 49; OneByteFree stays at 99
// with a single byte left. A total of 32768 + 491520 = 524288 bytes fills 4 Mbit exactly: it still
// fits, but the gauge goes from yellow to orange. Without a cartridge nothing fits, however small
// the list.
INSTANTIATE_TEST_SUITE_P(
    Cartridges, AccountingCases,
    testing::Values(AccountingCase{"EmptyOn64", Inputs(kMenu, CartSize::Mbit64),
                                   "ROM: 0.25 Mbit used.63.75 MBit free.", LabelColour::WindowText,
                                   0, kOlive, kGreen, true, 64},
                    AccountingCase{"EmptyWithoutCart", Inputs(kMenu, CartSize::None),
                                   "ROM: 0.25 Mbit used.", LabelColour::WindowText, 0, kOlive,
                                   kGreen, false, 64},
                    AccountingCase{"ExactlyFull4", Inputs(kMenu + 480 * 1024, CartSize::Mbit4),
                                   "ROM: 4 Mbit used.0 MBit free.", LabelColour::WindowText, 100,
                                   kYellow, kOrange, true, 4},
                    AccountingCase{"OneUnitTooMuchOn4", Inputs(kMenu + 512 * 1024, CartSize::Mbit4),
                                   "ROM: 4.25 Mbit used. 0.25 MBit too much.", LabelColour::Red,
                                   100, kRed, kMaroon, false, 4},
                    AccountingCase{"HalfOf16WithComma",
                                   Inputs(kMenu + 1000000, CartSize::Mbit16, 64, QLatin1Char(',')),
                                   "ROM: 7,87939453125 Mbit used.8,12060546875 MBit free.",
                                   LabelColour::WindowText, 49, kOlive, kGreen, true, 16},
                    AccountingCase{"NoCartMeasuredAgainstLastSize",
                                   Inputs(kMenu + 512 * 1024, CartSize::None, 4),
                                   "ROM: 4.25 Mbit used.", LabelColour::WindowText, 100, kRed,
                                   kMaroon, false, 4},
                    AccountingCase{"UnknownLastSizeCountsAsOneByte",
                                   Inputs(kMenu, CartSize::None, 8), "ROM: 0.25 Mbit used.",
                                   LabelColour::WindowText, 100, kRed, kMaroon, false, 8},
                    AccountingCase{"OneByteFree", Inputs(8388607, CartSize::Mbit64),
                                   "ROM: 63.9999923706055 Mbit used.0.00000762939453125 MBit free.",
                                   LabelColour::WindowText, 99, kOlive, kGreen, true, 64}),
    [](const testing::TestParamInfo<AccountingCase>& info) { return info.param.name; });

TEST(Accounting, SramLabel) {
    struct Case {
        int banksUsed;
        int cartBanks;
        int lostSaves;
        const char* text;
        LabelColour colour;
        bool toolTip;
    };
    // A bank is 64 kbit, so 17 banks on a 16-bank cartridge read 1088 kbit with 64 too much. Using
    // exactly all banks is still fine. Lost saves appear in the label only where the banks
    // suffice.
    const Case cases[] = {
        {16, 16, 0, "RAM: 1024 kbit SRAM used.", LabelColour::WindowText, false},
        {17, 16, 0, "RAM: 1088 kbit SRAM used. 64 kbit too much", LabelColour::Red, false},
        {0, 16, 0, "RAM: 0 kbit SRAM used.", LabelColour::WindowText, false},
        {4, 4, 0, "RAM: 256 kbit SRAM used.", LabelColour::WindowText, false},
        {5, 4, 0, "RAM: 320 kbit SRAM used. 64 kbit too much", LabelColour::Red, false},
        {2, 16, 1, "RAM: 128 kbit SRAM used. 1 save lost.", LabelColour::WindowText, true},
        {2, 4, 3, "RAM: 128 kbit SRAM used. 3 saves lost.", LabelColour::WindowText, true},
        // Too much already says the list cannot go on the cart; the tooltip says the rest.
        {17, 16, 2, "RAM: 1088 kbit SRAM used. 64 kbit too much", LabelColour::Red, true},
    };
    for (const Case& c : cases) {
        SpaceInputs in = Inputs(kMenu, CartSize::Mbit64);
        in.sramBanks = c.banksUsed;
        in.cartSramBanks = c.cartBanks;
        in.lostSaves = c.lostSaves;
        const SpaceDisplay d = ComputeSpaceDisplay(in);
        // Names the failing row, since all rows share these expectations.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(d.ramText, QString::fromLatin1(c.text));
        EXPECT_EQ(d.ramColour, c.colour);
        EXPECT_EQ(!d.ramToolTip.isEmpty(), c.toolTip);
        if (c.toolTip) EXPECT_TRUE(d.ramToolTip.contains(QString::number(c.lostSaves)));
    }
}

TEST(Accounting, InitialCaptions) {
    const SpaceDisplay d = InitialSpaceDisplay();
    // The starting captions are worded and spaced differently from the computed ones, so they need
    // their own check.
    EXPECT_EQ(d.romText, QStringLiteral("ROM: 0MBit used. 64MBit free."));
    EXPECT_EQ(d.ramText, QStringLiteral("RAM: 0 kbit used"));
    EXPECT_FALSE(d.romFits);
}

TEST(Accounting, GaugeColoursAsWindowColours) {
    EXPECT_EQ(kOlive.bgr(), 0x008080u);
    EXPECT_EQ(kRed.bgr(), 0x0000FFu);
    // Blue sits in the high byte and red in the low one: 0x4080FF means red 0xFF, green 0x80 and
    // blue 0x40.
    EXPECT_EQ(kOrange.bgr(), 0x4080FFu);
    EXPECT_EQ(kMaroon.bgr(), 0x000080u);
}

TEST(Accounting, CartSizeEntryPoint) {
    EXPECT_EQ(CartSizeFromMbit(0), CartSize::None);
    EXPECT_EQ(CartSizeFromMbit(4), CartSize::Mbit4);
    EXPECT_EQ(CartSizeFromMbit(16), CartSize::Mbit16);
    EXPECT_EQ(CartSizeFromMbit(64), CartSize::Mbit64);
    // A size without an enumerator gives None, just like 0, instead of being rounded to a
    // neighbour.
    EXPECT_EQ(CartSizeFromMbit(32), CartSize::None);
}

TEST(Accounting, SizeTextsReadOnlyLeadingDigits) {
    EXPECT_EQ(LeadingNumber(QStringLiteral("131072")), 131072);
    EXPECT_EQ(LeadingNumber(QStringLiteral("4096x")), 4096);
    // Leading blanks are not skipped: the text does not start with a digit, so the result is 0 and
    // not 12.
    EXPECT_EQ(LeadingNumber(QStringLiteral(" 12")), 0);
    EXPECT_EQ(LeadingNumber(QString()), 0);
}

}  // namespace
}  // namespace talvik::multirom
