/*
 * Checks the three ways in which typed numbers are read for the options. checkScanInterval judges
 * an interval and intervalCheckMessage words the result, while scanIntervalFromText yields a
 * usable interval even for bad text. parseWholeNumber is strict and refuses text with anything
 * left over. readUserPortText is lenient and keeps what it could read up to the first character
 * that does not fit. In all of them a leading $ means hexadecimal.
 */
#include "options/OptionsNumbers.h"

#include <gtest/gtest.h>

namespace talvik::options {
namespace {

// A typed text, the verdict on it and the exact message for that verdict, which is empty for
// Valid.
struct IntervalCase {
    const char* text;
    IntervalCheck expected;
    const char* message;
};

void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ScanIntervalCheck : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(ScanIntervalCheck, GivesTheResultAndItsMessage) {
    const IntervalCase& c = GetParam();
    const IntervalCheck result = checkScanInterval(QString::fromUtf8(c.text));
    EXPECT_EQ(result, c.expected) << c.text;
    EXPECT_EQ(intervalCheckMessage(result), QString::fromUtf8(c.message)) << c.text;
}

// Both limits are themselves valid, so 100 and 60000 pass while 99 and 60001 do not. Blanks are
// accepted in front but not behind, and "15OO" ends in two letters. 4294967296 is 2^32, which does
// not fit in 32 bits, so it counts as no number and not as too large.
INSTANTIATE_TEST_SUITE_P(
    TypedTexts, ScanIntervalCheck,
    ::testing::Values(
        IntervalCase{"100", IntervalCheck::Valid, ""},
        IntervalCase{"60000", IntervalCheck::Valid, ""},
        IntervalCase{"$3E8", IntervalCheck::Valid, ""},
        IntervalCase{"  1500", IntervalCheck::Valid, ""},
        IntervalCase{"99", IntervalCheck::TooSmall, "Please enter a value above 100"},
        IntervalCase{"-5", IntervalCheck::TooSmall, "Please enter a value above 100"},
        IntervalCase{"60001", IntervalCheck::TooLarge, "Please enter a value under 60000"},
        IntervalCase{"4294967296", IntervalCheck::NotANumber, "This is not a valid number"},
        IntervalCase{"abc", IntervalCheck::NotANumber, "This is not a valid number"},
        IntervalCase{"", IntervalCheck::NotANumber, "This is not a valid number"},
        IntervalCase{"$", IntervalCheck::NotANumber, "This is not a valid number"},
        IntervalCase{"15OO", IntervalCheck::NotANumber, "This is not a valid number"},
        IntervalCase{"1500 ", IntervalCheck::NotANumber, "This is not a valid number"}));

TEST(ScanIntervalFromText, TakesValidNumbersAndFallsBackOtherwise) {
    EXPECT_EQ(scanIntervalFromText(QStringLiteral("$3E8")), 1000);
    EXPECT_EQ(scanIntervalFromText(QStringLiteral("60000")), 60000);
    EXPECT_EQ(scanIntervalFromText(QStringLiteral("abc")), 1500);
    // Out of range would not fit the timer's 16 bits, or hammer the port.
    EXPECT_EQ(scanIntervalFromText(QStringLiteral("70000")), 1500);
    // Zero is a readable number but lies below 100, so it is replaced by 1500 just as unreadable
    // text is.
    EXPECT_EQ(scanIntervalFromText(QStringLiteral("0")), 1500);
}

// Hexadecimal may fill all 32 bits and is taken as a bit pattern, so $FFFFFFFF is -1. Decimal has
// to fit the signed range: 2147483648 is one too many.
TEST(ParseWholeNumber, ReadsSignsAndFullWidthHexadecimal) {
    EXPECT_EQ(parseWholeNumber(QStringLiteral("-2147483648")), INT32_MIN);
    EXPECT_EQ(parseWholeNumber(QStringLiteral("$FFFFFFFF")), -1);
    EXPECT_EQ(parseWholeNumber(QStringLiteral("2147483648")), std::nullopt);
    EXPECT_EQ(parseWholeNumber(QStringLiteral("$100000000")), std::nullopt);
}

struct PortCase {
    const char* text;
    std::uint16_t base;
};

void PrintTo(const PortCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class UserPortText : public ::testing::TestWithParam<PortCase> {};

TEST_P(UserPortText, ReadsUpToTheFirstCharacterThatDoesNotFit) {
    EXPECT_EQ(readUserPortText(QString::fromUtf8(GetParam().text)), GetParam().base)
        << GetParam().text;
}

// Reading stops without an error: "$3bcz1" keeps 0x3BC and "$1_0378" keeps 1. When no digit was
// read the result is 0, as for "- 5", where the blank after the sign already ends the number.
INSTANTIATE_TEST_SUITE_P(TypedTexts, UserPortText,
                         ::testing::Values(PortCase{"$2f8", 0x2F8}, PortCase{"2f8", 2},
                                           PortCase{"$3BC", 0x3BC}, PortCase{"  956", 956},
                                           PortCase{"+888x", 888}, PortCase{"$3bcz1", 0x3BC},
                                           PortCase{"abc", 0}, PortCase{"", 0}, PortCase{"$", 0},
                                           PortCase{"- 5", 0}, PortCase{"$1_0378", 1}));

}  // namespace
}  // namespace talvik::options
