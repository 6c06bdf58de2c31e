#pragma once

#include "link/UnitCounts.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::link {

// What the cartridge panel and the window title show of the link and of a flash job. The link
// and the flash job change it and tell the observer; the window only paints it.
struct CartPanel {
    bool linkLit = false;  // the link-status icon: lit while the link is enabled
    QString portLabel;     // "$0378/EPP"; keeps its text when the link goes down
    bool flash4Shown = false;
    bool flash16Shown = false;
    bool flash64Shown = false;
    bool plainCartShown = false;

    int gaugeMinimum = 1;
    int gaugeMaximum = 100;
    int gaugePosition = 1;
    QString gaugeCaption;
    bool gaugeHintShown = false;  // "Flashing ... Press CTRL-C to abort"
    QString statusLabel;
    bool statusLabelShown = false;
    QString windowTitle = QStringLiteral("TALVIK");

    // Beyond the percentage: how fast the job goes and how long it still needs; negative while
    // there is nothing to measure yet.
    double bytesPerSecond = -1.0;
    int secondsLeft = -1;
    // While a job that writes only what changed runs: its erase units so far.
    std::optional<UnitCounts> units;

    // The folder of the simulated X-Changer's cartridge; empty for a real X-Changer.
    QString virtualCartridge;
    // A flash wrote part of its image and stopped: the cartridge holds no usable layout until a
    // flash goes through.
    bool cartIncomplete = false;
};

inline constexpr const char* kCartIncompleteText = "Cart incomplete: flash it again";

class CartPanelObserver {
public:
    virtual ~CartPanelObserver() = default;
    virtual void cartPanelChanged(const CartPanel& panel) = 0;
};

inline constexpr const char* kGaugeHint = "Flashing ... Press CTRL-C to abort";

}  // namespace talvik::link
