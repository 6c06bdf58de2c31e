#pragma once

#include "link/CartPanel.h"
#include "ui/link/CartPanelWidgets.h"

#include <QString>

class QLabel;

namespace talvik::ui::link {

// Paints what the link and the flash job say of the cartridge panel onto the "Doctor GB" group
// and the window title. It adds small labels of its own: below the status label the warning
// that a broken-off flash left the cartridge incomplete, the throughput and time left of a
// running job and the erase units it compared and wrote; below the port label the folder of a
// virtual cartridge.
class CartPanelPainter final : public talvik::link::CartPanelObserver {
public:
    explicit CartPanelPainter(const CartPanelWidgets& widgets);

    void cartPanelChanged(const talvik::link::CartPanel& panel) override;

    QLabel* rateLabel() const { return m_rateLabel; }
    QLabel* unitsLabel() const { return m_unitsLabel; }
    QLabel* virtualLabel() const { return m_virtualLabel; }
    QLabel* incompleteLabel() const { return m_incompleteLabel; }

private:
    void paintPictures(const talvik::link::CartPanel& panel);
    void paintGauge(const talvik::link::CartPanel& panel);
    void paintTitle(const talvik::link::CartPanel& panel);
    void paintNotes(const talvik::link::CartPanel& panel);

    CartPanelWidgets m_widgets;
    QLabel* m_rateLabel = nullptr;
    QLabel* m_unitsLabel = nullptr;
    QLabel* m_virtualLabel = nullptr;
    QLabel* m_incompleteLabel = nullptr;
    // The window's own title, given back when a job's progress leaves the title bar.
    QString m_restingTitle;
    bool m_titleOwned = false;
};

}  // namespace talvik::ui::link
