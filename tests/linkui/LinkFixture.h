#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/MessageBoxPort.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/PortIo.h"
#include "link/XChangerLink.h"
#include "link/sim/SimCartridge.h"
#include "link/sim/SimulatedXChanger.h"
#include "support/FakePorts.h"
#include "support/TestSupport.h"
#include "ui/RightColumn.h"
#include "ui/link/CartPanelWidgets.h"
#include "ui/link/LinkController.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace talvik::linkui::test {

using talvik::test::RecordingMessages;

// The right column handed to the link's panel the way the window does it.
inline CartPanelWidgets panelWidgetsOf(const ui::RightColumn& column, QWidget* window) {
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
struct LinkWindow {
    sim::SimulatedXChanger device;
    QtEventPump pump;
    ManualTickSource ticks;
    Log log{ticks, pump};
    AppState app;
    Settings settings;
    link::PortIo io{device, pump};
    link::XChangerLink link{io, log, app, settings};
    RecordingMessages messages;
    QWidget window;
    ui::RightColumn column;
    std::unique_ptr<LinkController> controller;

    LinkWindow() {
        app.pollingAllowed = true;
        app.ready = true;
        settings.ScanInterval = 5;
        window.setWindowTitle(QStringLiteral("TALVIK - test bench"));
        column = ui::buildRightColumn(&window);
        controller = std::make_unique<LinkController>(link, messages, settings,
                                                      panelWidgetsOf(column, &window));
    }

    void insert(sim::CartKind kind, const QByteArray& rom = {}) {
        device.insertCartridge(std::make_unique<sim::SimCartridge>(
            kind, std::vector<std::uint8_t>(rom.begin(), rom.end()), std::vector<std::uint8_t>{}));
    }
    QByteArray flash(int from, int length) {
        const auto& rom = device.cartridge().rom();
        return QByteArray(reinterpret_cast<const char*>(rom.data()) + from, length);
    }
    // The log without its time stamps.
    QStringList messagesLogged() const {
        return talvik::test::logMessages(log.lines());
    }
};

}  // namespace talvik::linkui::test
