#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace talvik::ui {

// Every picture of the window is drawn here at run time, so the program ships no image files.

enum class CartPicture { Plain, Flash4, Flash16, Flash64 };
enum class ToolGlyph {
    Open,
    Save,
    Remove,
    Clear,
    Build,
    Flash,
    AddPatch,
    DeletePatch,
    AddFolder,
    RemoveFolder,
    SramToPc,
    PcToSram,
    Play
};

inline constexpr int kBannerWidth = 625;
inline constexpr int kBannerHeight = 75;

QPixmap cartridgePicture(CartPicture kind);
QPixmap linkPicture(bool connected);
QPixmap logoPicture();
// The splash banner; the filled version carries a complete progress bar.
QImage bannerPicture(bool filled);
QIcon toolIcon(ToolGlyph glyph);

}  // namespace talvik::ui
