#pragma once

#include "link/CartPanel.h"
#include "ui/link/CartPanelWidgets.h"

#include <QString>

class QLabel;

namespace talvik::linkui {

// Paints what the link and the flash job say of the cartridge panel onto the "Doctor GB" group
// and the window title. It adds two small labels of its own below the status label, for the
// throughput and time left of a running job and for the erase units it compared and wrote.
class CartPanelPainter final : public link::CartPanelObserver {
public:
    explicit CartPanelPainter(const CartPanelWidgets& widgets);

    void cartPanelChanged(const link::CartPanel& panel) override;

    QLabel* rateLabel() const { return m_rateLabel; }
    QLabel* unitsLabel() const { return m_unitsLabel; }

private:
    void paintPictures(const link::CartPanel& panel);
    void paintGauge(const link::CartPanel& panel);
    void paintTitle(const link::CartPanel& panel);

    CartPanelWidgets m_widgets;
    QLabel* m_rateLabel = nullptr;
    QLabel* m_unitsLabel = nullptr;
    // The window's own title, given back when a job's progress leaves the title bar.
    QString m_restingTitle;
    bool m_titleShowsJob = false;
};

}  // namespace talvik::linkui
