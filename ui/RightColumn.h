#pragma once

#include "ui/Pictures.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace talvik::ui {

// The right-hand column: the "Doctor GB" group, the three flat buttons, the logo and name.
struct RightColumn {
    QWidget* root = nullptr;
    QGroupBox* doctorGb = nullptr;  // drop target for flashing one ROM
    QStackedWidget* cartPictures = nullptr;
    QLabel* linkIcon = nullptr;
    QLabel* portLabel = nullptr;
    QProgressBar* gauge = nullptr;
    QLabel* progressLabel = nullptr;
    QToolButton* rescanSearchDirs = nullptr;
    QToolButton* rescanIniFiles = nullptr;
    QToolButton* options = nullptr;

    void showCartridge(CartPicture kind) const;
    void showLink(bool connected) const;
};

inline constexpr int kRightColumnWidth = 168;

RightColumn buildRightColumn(QWidget* parent);

}  // namespace talvik::ui
