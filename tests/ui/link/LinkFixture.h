#pragma once

#include "app/MessageBoxPort.h"
#include "support/FakePorts.h"
#include "support/SimulatedLink.h"
#include "ui/RightColumn.h"
#include "ui/link/CartPanelWidgets.h"
#include "ui/link/LinkController.h"

#include <QWidget>
#include <memory>

namespace talvik::ui::link::test {

using talvik::test::RecordingMessages;

// The right column handed to the link's panel the way the window does it.
inline ui::link::CartPanelWidgets panelWidgetsOf(const ui::RightColumn& column, QWidget* window) {
    return {window,
            column.doctorGb,
            column.cartPictures,
            column.linkIcon,
            column.portLabel,
            column.gauge,
            column.progressLabel,
            ui::linkPicture(true),
            ui::linkPicture(false)};
}

// A window holding the real right column, driven by the link over the simulated X-Changer on
// LPT1, with events pumped by Qt as in the program.
struct LinkWindow : talvik::test::OwnSimulatedLink<QtEventPump> {
    RecordingMessages messages;
    QWidget window;
    ui::RightColumn column;
    std::unique_ptr<ui::link::LinkController> controller;

    LinkWindow() {
        app.pollingAllowed = true;
        app.ready = true;
        settings.ScanInterval = 5;
        window.setWindowTitle(QStringLiteral("TALVIK - test bench"));
        column = ui::buildRightColumn(&window);
        controller = std::make_unique<ui::link::LinkController>(link, messages, settings,
                                                                panelWidgetsOf(column, &window));
    }
};

}  // namespace talvik::ui::link::test
