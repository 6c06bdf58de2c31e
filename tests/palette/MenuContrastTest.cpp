/*
 * Checks the contrast measure for the menu's text and background colours, and the wording of the
 * refusal built on it. ContrastRatio compares two 15-bit colour words, while MenuColoursProblem
 * takes the colour texts and returns an empty string when the pair can be read. A pair needs a
 * ratio of at least 3:1, and equal colours get a message of their own.
 */
#include "palette/MenuContrast.h"

#include <gtest/gtest.h>

namespace talvik::palette {
namespace {

// The ratio is the same whichever colour comes first. It divides the lighter by the darker
// luminance after adding 0.05 to both, so white on black gives 1.05 / 0.05 = 21.
TEST(MenuContrast, RatioRunsFromOneForEqualColoursToTwentyOneForBlackOnWhite) {
    EXPECT_DOUBLE_EQ(ContrastRatio(0x0000, 0x7FFF), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x7FFF, 0x0000), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x1234, 0x1234), 1.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x8000, 0x7FFF), 21.0) << "bit 15 is not shown";
    // Green weighs most, blue least: a channel at full level on black.
    EXPECT_GT(ContrastRatio(0x03E0, 0x0000), ContrastRatio(0x001F, 0x0000));
    // Red sits in the low five bits and blue in the high five, so this places red above blue.
    EXPECT_GT(ContrastRatio(0x001F, 0x0000), ContrastRatio(0x7C00, 0x0000));
}

// The three outcomes of a pair: no problem, a ratio below 3:1, or two texts that give the same
// colour word.
enum class Verdict { Reads, TooClose, Same };

TEST(MenuContrast, RefusesTextThatWouldNotReadOnItsBackground) {
    const struct {
        const char* fore;
        const char* back;
        Verdict verdict;
    } cases[] = {
        {"#000000", "#313131", Verdict::Reads},     // "Standard", 21:1
        {"#222231", "#000031", Verdict::Reads},     // "C 64", 4.51:1
        {"#313131", "#000000", Verdict::Reads},     // either way round
        {"#310000", "#313131", Verdict::Reads},     // red on white, 4.00:1
        {"#111111", "#000000", Verdict::Reads},     // 3.07:1, the darkest grey that reads
        {"#101010", "#000000", Verdict::TooClose},  // 2.70:1
        {"#181818", "#313131", Verdict::Reads},     // 3.03:1, the lightest grey on white
        {"#191919", "#313131", Verdict::TooClose},  // 2.74:1
        {"#000031", "#000000", Verdict::TooClose},  // blue on black, 2.44:1
        {"#310000", "#001600", Verdict::TooClose},  // red on green of the same lightness
        {"#101010", "#101010", Verdict::Same},
        {"#320000", "#000100", Verdict::Same},       // both the word 0x0020
        {"not a colour", "#000000", Verdict::Same},  // read as 0, like the builder reads it
    };
    for (const auto& c : cases) {
        // Equality is judged on the packed words, not on the texts. In "#320000" the red value 32
        // is one too large for five bits and lands in green's lowest bit, which is what "#000100"
        // sets.
        const QString problem =
            MenuColoursProblem(QString::fromLatin1(c.fore), QString::fromLatin1(c.back));
        SCOPED_TRACE(testing::Message()
                     << c.fore << " on " << c.back << ": " << problem.toStdString());
        // The three checks together pin one outcome, so a message that held both phrases, or
        // neither, would fail.
        EXPECT_EQ(problem.isEmpty(), c.verdict == Verdict::Reads);
        EXPECT_EQ(problem.contains(QLatin1String("the same")), c.verdict == Verdict::Same);
        EXPECT_EQ(problem.contains(QLatin1String("too close")), c.verdict == Verdict::TooClose);
    }
}

// The whole sentence is compared, so the colours must appear as they were typed and the ratio must
// be cut to two decimals in just this way.
TEST(MenuContrast, MessagesNameBothColoursAndWhatIsWrong) {
    EXPECT_EQ(MenuColoursProblem(QStringLiteral("#320000"), QStringLiteral("#000100")),
              QStringLiteral("The menu's text colour #320000 is the same as its background colour "
                             "#000100: the text would be invisible on the Game Boy."));
    EXPECT_EQ(MenuColoursProblem(QStringLiteral("#101010"), QStringLiteral("#000000")),
              QStringLiteral("The menu's text colour #101010 is too close to its background colour "
                             "#000000 (contrast 2.69:1, at least 3:1): the text would be hard to "
                             "read on the Game Boy."));
}

}  // namespace
}  // namespace talvik::palette
