#pragma once

#include "multirom/ListFileHooks.h"

namespace talvik::ui::link {
class LinkController;
}

namespace talvik::ui {

// Loading a list file holds the X-Changer scan timer while the list is rebuilt, so no tick
// measures a half-loaded list. The timer comes back only if it was running before: a load must
// not start scanning that the start-up or a flash job has not started (or has stopped).
class ScanTimerPause final : public talvik::multirom::ListFileHooks {
public:
    explicit ScanTimerPause(link::LinkController& link) : m_link(link) {}

    void stopScanTimer() override;
    void startScanTimer() override;

private:
    link::LinkController& m_link;
    // Log lines let events run during a load, so a second load can start inside the first;
    // only the outermost one stops and restarts.
    int m_depth = 0;
    bool m_resume = false;
};

}  // namespace talvik::ui
