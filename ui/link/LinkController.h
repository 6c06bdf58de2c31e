#pragma once

#include "link/FlashJob.h"
#include "ui/link/CartDropFilter.h"
#include "ui/link/CartPanelPainter.h"
#include "ui/link/CartPanelWidgets.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QAction;

namespace talvik {
class MessageBoxPort;
struct Settings;
}  // namespace talvik

namespace talvik::link {
class XChangerLink;
}

namespace talvik::ui::link {

// The window's side of the cartridge link: the scan timer, the "Flash MultiROM" commands, the
// drops that flash a single ROM, and the "Doctor GB" panel kept in step with the link. A flash
// job holds the scan timer it owns.
class LinkController final : public QObject {
    Q_OBJECT
public:
    LinkController(talvik::link::XChangerLink& link, MessageBoxPort& messages,
                   const Settings& settings, const CartPanelWidgets& widgets,
                   QObject* parent = nullptr);
    ~LinkController() override;

    // The MultiROM list as it stands when "Flash MultiROM" is chosen, with its image builder.
    void setMultiRomSource(std::function<talvik::link::MultiRomJobInput()> source) {
        m_multiRomSource = std::move(source);
    }
    void setLibraryDragFile(CartDropFilter::LibraryDragFile resolve) {
        m_drops.setLibraryDragFile(std::move(resolve));
    }
    // Every "Flash MultiROM" button and menu item.
    void addFlashMultiRomTrigger(QAbstractButton* button);
    void addFlashMultiRomTrigger(QAction* action);

    // The scan timer runs from the end of start-up on, at the ScanInterval of the settings.
    void startScanning();
    void stopScanning();
    // Whether the timer is meant to run; a flash job holds it without changing this.
    bool scanning() const { return m_scanning; }
    // A new interval from the options dialog, taken at once by a running timer.
    void applyScanInterval();
    const QTimer& scanTimer() const { return m_scanTimer; }

    talvik::link::FlashOutcome flashRomFile(const QString& path);
    talvik::link::FlashOutcome flashMultiRom();

    talvik::link::FlashJob& job() { return m_job; }
    CartPanelPainter& painter() { return m_painter; }
    CartDropFilter& drops() { return m_drops; }

private:
    void onScanTimer();

    talvik::link::XChangerLink& m_link;
    const Settings& m_settings;
    talvik::link::FlashJob m_job;
    CartPanelPainter m_painter;
    CartDropFilter m_drops;
    std::function<talvik::link::MultiRomJobInput()> m_multiRomSource;
    QTimer m_scanTimer;
    bool m_scanning = false;
};

}  // namespace talvik::ui::link
