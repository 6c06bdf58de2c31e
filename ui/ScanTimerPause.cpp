/*
 * Pairs stops and starts by depth: in stop, stop, start, start only the first and last can touch
 * the controller, and a start without a stop is ignored.
 */
#include "ui/ScanTimerPause.h"

#include "ui/link/LinkController.h"

namespace talvik::ui {

void ScanTimerPause::stopScanTimer() {
    if (m_depth++ > 0) return;
    m_resume = m_link.scanning();
    m_link.stopScanning();
}

void ScanTimerPause::startScanTimer() {
    if (m_depth == 0 || --m_depth > 0) return;
    if (m_resume) m_link.startScanning();
}

}  // namespace talvik::ui
