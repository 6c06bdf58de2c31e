/*
 * Checks the decoding of Game Genie codes and their application to ROM data. A table runs
 * DecodeGameGenie and ValidateGameGenie over the same codes, and both must give the same result.
 * ApplyGameGenie is then tried on blocks of known bytes, to show which banks it writes, when the
 * compare byte holds it back, where it stops, and that an invalid code changes nothing. The last
 * test pins the numbers behind the results.
 */
#include "patching/GameGenie.h"

#include <gtest/gtest.h>

using namespace talvik::patching;

namespace {

// A code with its expected result and, for a valid one, the value, address, compare flag and
// compare byte in that order.
struct DecodeCase {
    const char* code;
    GameGenieResult result;
    GameGenieCode decoded;  // only compared when the result is Valid
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << '"' << c.code << '"';
}

class GameGenieDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(GameGenieDecode, GivesResultAndFields) {
    const DecodeCase& c = GetParam();
    const GameGenieDecoding decoding = DecodeGameGenie(QString::fromLatin1(c.code));
    EXPECT_EQ(decoding.result, c.result) << name(decoding.result).toStdString();
    EXPECT_EQ(ValidateGameGenie(QString::fromLatin1(c.code)), c.result);
    // Fields exist exactly when the code is valid, so a refused code cannot hand out half-decoded
    // values.
    ASSERT_EQ(decoding.code.has_value(), c.result == GameGenieResult::Valid);
    if (decoding.code) {
        EXPECT_EQ(decoding.code->value, c.decoded.value);
        EXPECT_EQ(decoding.code->address, c.decoded.address);
        EXPECT_EQ(decoding.code->hasCompare, c.decoded.hasCompare);
        EXPECT_EQ(decoding.code->compare, c.decoded.compare);
    }
}

// In "00A-17B-C49" the first two digits are the value. The next three are the low address digits
// A17, and B with its bits inverted is the top digit 4, giving 0x4A17. The outer digits C9 rotated
// right by two bits are 0x72, and XOR 0xBA makes that 0xC8. Addresses from 0x0002 to 0x7FFF pass:
// "000-01F" is 0x0001, and "3E8-4A7" is 0x884A. The separators may be any character, but they must
// be there.
INSTANTIATE_TEST_SUITE_P(
    Codes, GameGenieDecode,
    ::testing::Values(DecodeCase{"00A-17B-C49", GameGenieResult::Valid, {0x00, 0x4A17, true, 0xC8}},
                      DecodeCase{"3E8-4AF", GameGenieResult::Valid, {0x3E, 0x084A, false, 0}},
                      DecodeCase{"3e8-4af", GameGenieResult::Valid, {0x3E, 0x084A, false, 0}},
                      DecodeCase{"00a-17b-c49", GameGenieResult::Valid, {0x00, 0x4A17, true, 0xC8}},
                      DecodeCase{"3E8x4AF", GameGenieResult::Valid, {0x3E, 0x084A, false, 0}},
                      DecodeCase{"FF1-23F*4D6", GameGenieResult::Valid, {0xFF, 0x0123, true, 0x2B}},
                      DecodeCase{"3E8-4A7", GameGenieResult::AddressOutOfRange, {}},
                      DecodeCase{"000-01F", GameGenieResult::AddressOutOfRange, {}},
                      DecodeCase{"000-02F", GameGenieResult::Valid, {0x00, 0x0002, false, 0}},
                      DecodeCase{"00F-FF8", GameGenieResult::Valid, {0x00, 0x7FFF, false, 0}},
                      DecodeCase{"00A-17B-CC9", GameGenieResult::CheckFailed, {}},
                      DecodeCase{"00A-17B-C99", GameGenieResult::CheckFailed, {}},
                      // The check comes before the address test.
                      DecodeCase{"3E8-4A7-C49", GameGenieResult::AddressOutOfRange, {}},
                      DecodeCase{"3E8-4A7-CC9", GameGenieResult::CheckFailed, {}},
                      DecodeCase{"3E8-4AG", GameGenieResult::NotHexDigit, {}},
                      DecodeCase{"3E8 4AF-", GameGenieResult::WrongLength, {}},
                      DecodeCase{"G3E8-4AF-C4", GameGenieResult::NotHexDigit, {}},
                      DecodeCase{"", GameGenieResult::WrongLength, {}},
                      DecodeCase{"3E8-4AF-C4", GameGenieResult::WrongLength, {}}));

// A 64 KB block whose bytes are their offsets' low bytes, with `marks` set to `value`.
QByteArray markedBlock(std::initializer_list<int> marks, char value) {
    QByteArray data(65536, '\0');
    // Keeping seven bits leaves no filler byte above 0x7F, so a compare byte of 0xC8 matches only
    // where a mark was set.
    for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i & 0x7F);
    for (int m : marks) data[m] = value;
    return data;
}

TEST(GameGenieApply, CodeWithoutCompareWritesEveryBank) {
    QByteArray data = markedBlock({}, 0);
    QByteArray expected = data;
    // From its own address the code repeats every 0x4000 bytes, which gives four places in 64 KB.
    for (int at : {0x084A, 0x484A, 0x884A, 0xC84A}) expected[at] = 0x3E;
    ApplyGameGenie(data, QStringLiteral("3E8-4AF"), data.size());
    EXPECT_EQ(data, expected);
}

// Positions run upwards from the code's address, 0x4A17, so the bank below it is left alone even
// though it holds the compare byte at the same offset.
TEST(GameGenieApply, CodeWithCompareWritesOnlyMatchingBytes) {
    const char c8 = static_cast<char>(0xC8);
    // 0x0A17 is not one of the code's positions; 0x8A17 does not hold the compare byte.
    QByteArray data = markedBlock({0x0A17, 0x4A17, 0xCA17}, c8);
    QByteArray expected = data;
    expected[0x4A17] = 0x00;
    expected[0xCA17] = 0x00;
    ApplyGameGenie(data, QStringLiteral("00A-17B-C49"), data.size());
    EXPECT_EQ(data, expected);
}

TEST(GameGenieApply, LaterBanksStopBeforeTheLastByte) {
    // Positions 0x084A, 0x484A; 0x884A is the last byte of a block of 0x884B bytes.
    QByteArray data(0x884B, '.');
    // The fill byte '.' differs from the written 0x3E, so each position shows whether it was
    // touched.
    ApplyGameGenie(data, QStringLiteral("3E8-4AF"), data.size());
    EXPECT_EQ(data[0x084A], 0x3E);
    EXPECT_EQ(data[0x484A], 0x3E);
    EXPECT_EQ(data[0x884A], '.');
}

TEST(GameGenieApply, RespectsTheLengthAndTheDataSize) {
    QByteArray data(0x8000, '.');
    // The length stops at the second bank; a length past the data is clamped.
    ApplyGameGenie(data, QStringLiteral("3E8-4AF"), 0x4000);
    // Only 0x084A lies below the length of 0x4000; the next position, 0x484A, is past it.
    EXPECT_EQ(data.count(char(0x3E)), 1);
    QByteArray small(0x0800, '.');
    ApplyGameGenie(small, QStringLiteral("3E8-4AF"), 0x10000);
    // The data ends at 0x0800, before the code's first position at 0x084A, so nothing is written.
    EXPECT_EQ(small, QByteArray(0x0800, '.'));
}

TEST(GameGenieApply, InvalidCodeLeavesTheData) {
    const QByteArray original = markedBlock({}, 0);
    // One code for each kind of refusal: address out of range, a digit that is not hexadecimal, a
    // failed check and a wrong length.
    for (const char* code : {"3E8-4A7", "3E8-4AG", "00A-17B-CC9", "3E8-4AF-"}) {
        QByteArray data = original;
        ApplyGameGenie(data, QString::fromLatin1(code), data.size());
        EXPECT_EQ(data, original) << code;
    }
}

// The numbers skip 3, so the enumerators cannot simply be counted up; adding or reordering one
// must leave these values as they are.
TEST(GameGenieResult, NumbersAreTheDocumentedCodes) {
    EXPECT_EQ(static_cast<int>(GameGenieResult::Valid), 0);
    EXPECT_EQ(static_cast<int>(GameGenieResult::AddressOutOfRange), 1);
    EXPECT_EQ(static_cast<int>(GameGenieResult::CheckFailed), 2);
    EXPECT_EQ(static_cast<int>(GameGenieResult::NotHexDigit), 4);
    EXPECT_EQ(static_cast<int>(GameGenieResult::WrongLength), 5);
}

}  // namespace
