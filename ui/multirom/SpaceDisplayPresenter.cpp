/*
 * Copies a computed space display onto the labels and counters of several places and onto one
 * gauge. Labels, counters and the gauge may each be missing and are then skipped, so a partly
 * built window can use it too.
 */
#include "ui/multirom/SpaceDisplayPresenter.h"

#include "ui/multirom/GradientGauge.h"

#include <QApplication>
#include <QLabel>

namespace talvik::ui::multirom {

QColor ToQColor(talvik::multirom::Rgb colour) {
    return QColor(colour.r, colour.g, colour.b);
}

namespace {

void showLabel(QLabel* label, const QString& text, talvik::multirom::LabelColour colour) {
    if (!label) return;
    label->setText(text);
    QPalette palette = label->palette();
    // The normal colour comes from the application's palette, as the label's own may still be red
    // from an earlier call.
    const QColor normal = QApplication::palette(label).color(QPalette::WindowText);
    palette.setColor(QPalette::WindowText,
                     colour == talvik::multirom::LabelColour::Red ? QColor(255, 0, 0) : normal);
    label->setPalette(palette);
}

}  // namespace

SpaceDisplayPresenter::SpaceDisplayPresenter(std::vector<AccountingPlace> places,
                                             GradientGauge* gauge)
    : m_places(std::move(places)), m_gauge(gauge) {}

// Everything is written anew on each call, so no earlier state needs to be remembered or cleared.
void SpaceDisplayPresenter::show(const talvik::multirom::SpaceDisplay& display) {
    for (const AccountingPlace& place : m_places) {
        showLabel(place.romLabel, display.romText, display.romColour);
        showLabel(place.ramLabel, display.ramText, display.ramColour);
        if (place.ramLabel) place.ramLabel->setToolTip(display.ramToolTip);
        if (place.showCount) place.showCount(display.ledCount);
    }
    if (m_gauge) {
        m_gauge->setValue(display.gauge);
        m_gauge->setColours(ToQColor(display.gaugeFrom), ToQColor(display.gaugeTo));
    }
}

}  // namespace talvik::ui::multirom
