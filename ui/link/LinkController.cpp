/*
 * Joins the link, the flash job, the panel painter and the drop filter, and decides when the link
 * is polled. The timer runs only when scanning is wanted and no job holds it: m_scanning records
 * the wish, the job's signals stop and restart the timer. Drops and the MultiROM triggers end in
 * the same two flash methods callers can use directly.
 */
#include "ui/link/LinkController.h"

#include "app/Settings.h"
#include "link/XChangerLink.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QStackedWidget>
#include <algorithm>

namespace talvik::ui::link {

LinkController::LinkController(talvik::link::XChangerLink& link, MessageBoxPort& messages,
                               const Settings& settings, const CartPanelWidgets& widgets,
                               QObject* parent)
    : QObject(parent),
      m_link(link),
      m_settings(settings),
      m_job(link, messages),
      m_painter(widgets),
      m_drops(widgets.group, widgets.cartPictures) {
    m_scanTimer.setObjectName(QStringLiteral("ScanTimer"));
    applyScanInterval();
    connect(&m_scanTimer, &QTimer::timeout, this, &LinkController::onScanTimer);
    connect(&m_drops, &CartDropFilter::romDropped, this,
            [this](const QString& path) { flashRomFile(path); });
    // m_scanning is left alone here, so banksEnded can tell a held timer from one stopScanning
    // turned off during the job.
    connect(&m_job, &talvik::link::FlashJob::started, this, [this] { m_scanTimer.stop(); });
    connect(&m_job, &talvik::link::FlashJob::banksEnded, this, [this] {
        if (m_scanning) m_scanTimer.start();
    });
    m_link.setPanelObserver(&m_painter);
    // Painted once by hand, so the widgets show the link's present state without waiting for its
    // first change.
    m_painter.cartPanelChanged(m_link.panel());
}

LinkController::~LinkController() {
    // The painter is a member and dies with this object, while the link is only referred to and
    // must not keep a pointer to it.
    m_link.setPanelObserver(nullptr);
}

void LinkController::addFlashMultiRomTrigger(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, [this] { flashMultiRom(); });
}

void LinkController::addFlashMultiRomTrigger(QAction* action) {
    connect(action, &QAction::triggered, this, [this] { flashMultiRom(); });
}

void LinkController::startScanning() {
    m_scanning = true;
    // During a flash only the wish is noted; banksEnded starts the timer later.
    if (!m_link.flashRunning()) m_scanTimer.start();
}

void LinkController::stopScanning() {
    m_scanning = false;
    m_scanTimer.stop();
}

void LinkController::applyScanInterval() {
    // An interval of 0 would make the tick a busy loop of port sequences.
    m_scanTimer.setInterval(std::max<int>(m_settings.ScanInterval, 1));
}

void LinkController::onScanTimer() {
    // The tick itself leaves the port alone while polling is held off, and skips when another
    // tick is still inside one of its waits; it still keeps the space display current.
    m_link.scanTick();
}

talvik::link::FlashOutcome LinkController::flashRomFile(const QString& path) {
    // Read anew for each job, so a changed setting counts from the next flash on.
    m_job.setAskBeforeOverwrite(m_settings.AskBeforeFlash);
    return m_job.flashRomFile(path);
}

talvik::link::FlashOutcome LinkController::flashMultiRom() {
    m_job.setAskBeforeOverwrite(m_settings.AskBeforeFlash);
    // Without a source the job gets a default-constructed input and is still started.
    return m_job.flashMultiRom(m_multiRomSource ? m_multiRomSource()
                                                : talvik::link::MultiRomJobInput{});
}

}  // namespace talvik::ui::link
