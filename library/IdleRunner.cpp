#include "library/IdleRunner.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace talvik::library {

IdleRunner::IdleRunner(std::function<bool()> step, QObject* parent)
    : QObject(parent), m_step(std::move(step)) {
    m_wake.setSingleShot(true);
    m_wake.setInterval(0);
    connect(&m_wake, &QTimer::timeout, this, &IdleRunner::onWake);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &IdleRunner::onAboutToBlock, Qt::DirectConnection);
    // Seeing every event of the application is what tells an idle turn from a busy one.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

IdleRunner::~IdleRunner() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void IdleRunner::setEnabled(bool enabled) {
    m_enabled = enabled;
    m_wantsMore = true;
}

bool IdleRunner::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_wake) m_otherEvents = true;
    return QObject::eventFilter(watched, event);
}

void IdleRunner::onAboutToBlock() {
    if (!m_enabled || m_wake.isActive()) return;
    // A step that had nothing to do is asked again only after something else happened.
    if (!m_wantsMore) {
        if (!m_otherEvents) return;
        m_wantsMore = true;
    }
    m_otherEvents = false;
    m_wake.start();
}

void IdleRunner::onWake() {
    if (!m_enabled) return;
    // Something else came in since the loop was last idle: let it settle first.
    if (m_otherEvents) return;
    m_wantsMore = m_step();
}

}  // namespace talvik::library
