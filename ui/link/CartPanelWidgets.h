#pragma once

#include <QPixmap>

class QGroupBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QWidget;

namespace talvik::ui::link {

// The pages of the cartridge-picture stack, in the order the right column adds them.
enum class CartPage { Plain = 0, Flash4 = 1, Flash16 = 2, Flash64 = 3 };

// The widgets of the "Doctor GB" group that show the link, handed over by the window that built
// them. The two link pictures come along because the window draws every picture itself.
struct CartPanelWidgets {
    QWidget* window = nullptr;  // its title shows a running job's progress
    QGroupBox* group = nullptr;
    QStackedWidget* cartPictures = nullptr;
    QLabel* linkIcon = nullptr;
    QLabel* portLabel = nullptr;
    QProgressBar* gauge = nullptr;
    QLabel* statusLabel = nullptr;
    QPixmap linkLit;
    QPixmap linkDark;
};

}  // namespace talvik::ui::link
