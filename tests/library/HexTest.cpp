/*
 * Checks the text forms of numbers: fixed-width hexadecimal, and sizes in MBit with a choice of
 * decimal separator and no trailing zeros.
 */
#include "library/Hex.h"

#include <gtest/gtest.h>

using namespace talvik::library;

TEST(Hex, ByteAndWordAreUpperCaseAndZeroPadded) {
    EXPECT_EQ(HexByte(0x05), "05");
    EXPECT_EQ(HexByte(0xAB), "AB");
    EXPECT_EQ(HexWord(0xA30F), "A30F");
    EXPECT_EQ(HexWord(0x000A), "000A");
}

TEST(Hex, SizeToMbitGivesShortestDecimalText) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    // One MBit is 131072 bytes, so 32768 bytes give 0.25 and 622592 give 4.75.
    const Case cases[] = {
        {0, "0"},         {32768, "0.25"}, {262144, "2"},
        {786432, "6"},    {1048576, "8"},  {1000000, "7.62939453125"},
        {622592, "4.75"}, {2097152, "16"},
    };
    for (const Case& c : cases) EXPECT_EQ(SizeToMbit(c.bytes), c.text) << c.bytes;
}

TEST(Hex, SizeToMbitUsesTheGivenSeparator) {
    EXPECT_EQ(SizeToMbit(32768, QLatin1Char(',')), "0,25");
    EXPECT_EQ(SizeToMbit(1000000, QLatin1Char(',')), "7,62939453125");
    EXPECT_EQ(SizeToMbit(262144, QLatin1Char(',')), "2");
}

TEST(Hex, SizeToMbitRoundsToSinglePrecision) {
    // 2^24 + 1 bytes is 128.0000076... MBit, which single precision cannot hold.
    EXPECT_EQ(SizeToMbit(16777217), "128");
    // The extra 65536 bytes are exactly half an MBit, which single precision does hold at this
    // size.
    EXPECT_EQ(SizeToMbit(16777216 + 65536), "128.5");
}
