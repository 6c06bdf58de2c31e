/*
 * Checks how menu colours typed as "#RRGGBB" are judged and converted, where a channel is two
 * decimal digits from 00 to 31 and not hexadecimal. The first test sorts texts into finished
 * colours, beginnings that more typing can complete, and texts that no further typing can save.
 * The second converts to channels of 0 to 255 and back, ending with a round trip.
 */
#include "options/MenuColourText.h"

#include <gtest/gtest.h>

using namespace talvik;
using namespace talvik::options;

TEST(MenuColourText, WhatIsAColourWhatMayBecomeOneAndWhatNever) {
    const struct {
        const char* text;
        // Unfinished means that some ending still gives a colour: "#3" can become 30 or 31, while
        // "#4" and "#32" already lie beyond 31.
        ColourTextState state;
    } cases[] = {
        {"#000000", ColourTextState::Colour},
        {"#313131", ColourTextState::Colour},
        {"#222231", ColourTextState::Colour},
        {"", ColourTextState::Unfinished},
        {"#", ColourTextState::Unfinished},
        {"#3", ColourTextState::Unfinished},
        {"#31313", ColourTextState::Unfinished},
        {"#32", ColourTextState::NoColour},
        {"#4", ColourTextState::NoColour},
        {"#313132", ColourTextState::NoColour},
        {"white", ColourTextState::NoColour},
        {"313131", ColourTextState::NoColour},
        {"#3131310", ColourTextState::NoColour},
        {"#31 31 31", ColourTextState::NoColour},
        {"#1a1010", ColourTextState::NoColour},
        {"#\u0661\u0660\u0660\u0660\u0660\u0660", ColourTextState::NoColour},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuColourTextState(QString::fromUtf8(c.text)), c.state) << c.text;
}

TEST(MenuColourText, ColoursGoToAChartAndBackToTheNearestMenuColour) {
    EXPECT_EQ(menuColourToRgb("#000000"), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(menuColourToRgb("#310031"), (std::array<int, 3>{255, 0, 255}));
    // Channels scale by 255/31 and round to the nearest: 15 gives 123.4, so 123, and 16 gives
    // 131.6, so 132.
    EXPECT_EQ(menuColourToRgb("#151631"), (std::array<int, 3>{123, 132, 255}));
    EXPECT_FALSE(menuColourToRgb("#3131"));
    EXPECT_FALSE(menuColourToRgb("white"));
    EXPECT_EQ(menuColourFromRgb(255, 255, 255), "#313131");
    EXPECT_EQ(menuColourFromRgb(0, 128, 255), "#001631");
    // Values outside 0 to 255 are clamped, and 4 * 31 / 255 is 0.49, which rounds to 00.
    EXPECT_EQ(menuColourFromRgb(-5, 300, 4), "#003100");
    // Every menu colour survives the way through the chart unchanged.
    for (int v = 0; v <= 31; ++v) {
        // For v = 5 this builds "#052602"; the padding keeps each channel two digits wide.
        const QString text = QStringLiteral("#%1%2%3")
                                 .arg(v, 2, 10, QLatin1Char('0'))
                                 .arg(31 - v, 2, 10, QLatin1Char('0'))
                                 .arg(v / 2, 2, 10, QLatin1Char('0'));
        const auto rgb = menuColourToRgb(text);
        ASSERT_TRUE(rgb) << text.toStdString();
        EXPECT_EQ(menuColourFromRgb((*rgb)[0], (*rgb)[1], (*rgb)[2]), text);
    }
}
