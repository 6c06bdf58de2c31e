#pragma once

#include "multirom/SpaceAccounting.h"

#include <QColor>
#include <functional>
#include <vector>

class QLabel;

namespace talvik::ui::multirom {

class GradientGauge;

// One of the two places that show the accounting: its ROM and RAM labels and its game counter.
struct AccountingPlace {
    QLabel* romLabel = nullptr;
    QLabel* ramLabel = nullptr;
    std::function<void(int)> showCount;  // the place's LED counter
};

QColor ToQColor(talvik::multirom::Rgb colour);

// Puts a computed SpaceDisplay on the widgets; the texts, colours and values come from the core
// as they are.
class SpaceDisplayPresenter final {
public:
    SpaceDisplayPresenter(std::vector<AccountingPlace> places, GradientGauge* gauge);

    void show(const talvik::multirom::SpaceDisplay& display);

private:
    std::vector<AccountingPlace> m_places;
    GradientGauge* m_gauge;
};

}  // namespace talvik::ui::multirom
