#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

namespace talvik::multirom {

// The cartridge the link detected, by its flash size in MBit.
enum class CartSize : std::uint8_t { None = 0, Mbit4 = 4, Mbit16 = 16, Mbit64 = 64 };

// 4, 16 and 64 name a cartridge; anything else is none.
CartSize CartSizeFromMbit(int mbit);

// A colour as the window system takes it: 0x00BBGGRR.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    constexpr std::uint32_t bgr() const {
        return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
               (static_cast<std::uint32_t>(b) << 16);
    }
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kOlive{128, 128, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kOrange{255, 128, 64};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kMaroon{128, 0, 0};

// Labels are either in the window's normal text colour or red.
enum class LabelColour { WindowText, Red };

// Everything both accounting displays show: the tab's LED counter and labels, and the compact
// strip's gauge, counter and label copies.
struct SpaceDisplay {
    int ledCount = 0;
    QString romText;
    LabelColour romColour = LabelColour::WindowText;
    QString ramText;
    LabelColour ramColour = LabelColour::WindowText;
    QString ramToolTip;  // why games of the list will lose their saves; empty when none will
    int gauge = 0;       // 0..100
    Rgb gaugeFrom = kOlive;
    Rgb gaugeTo = kGreen;
    bool romFits = false;
    std::uint8_t cartSizeMbit = 64;  // the size the gauge was measured against
};

struct SpaceInputs {
    int entryCount = 0;
    std::int64_t totalBytes = 0;  // the menu's unit plus every entry's size
    int sramBanks = 0;
    int cartSramBanks = 16;  // what the cartridge serves (SramBanksOfCart)
    // Games that will run without their saves once the list is flashed (SaveLoss::NoArea); those
    // without room on the cartridge are what "too much" tells.
    int lostSaves = 0;
    CartSize detected = CartSize::None;
    std::uint8_t lastCartSizeMbit = 64;  // "LastEEPROM_type", used while no cartridge is there
    QChar decimalSeparator = QLatin1Char('.');
};

// What the labels show before the first refresh.
SpaceDisplay InitialSpaceDisplay();

SpaceDisplay ComputeSpaceDisplay(const SpaceInputs& inputs);

// Decimal text of a fraction as the grids show it: up to 15 significant digits, no trailing
// zeros, never an exponent.
QString FractionText(double value, QChar decimalSeparator);

// The leading decimal digits of a `SizeBytes` text; 0 when it does not start with one.
std::int64_t LeadingNumber(const QString& text);

}  // namespace talvik::multirom
