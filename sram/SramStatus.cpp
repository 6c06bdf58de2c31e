/*
 * Holds the pane's bulleted lines and passes each change to the sink, if one is set; sramStatus()
 * also logs the plain message, while showOnly() replaces the pane's text without logging.
 */
#include "sram/SramStatus.h"

#include "app/EventPump.h"
#include "app/Log.h"

namespace talvik::sram {

QString SramStatus::bulleted(const QString& message) {
    return QString(QChar(kBullet)) + QLatin1Char(' ') + message;
}

void SramStatus::sramStatus(const QString& message) {
    // Lines added by events that run here come before this one.
    m_pump.pumpEvents();
    addLine(message);
    m_log.append(message);
}

void SramStatus::showOnly(const QString& message) {
    clear();
    addLine(message);
}

void SramStatus::clear() {
    m_lines.clear();
    if (m_sink) m_sink->statusCleared();
}

void SramStatus::addLine(const QString& message) {
    const QString line = bulleted(message);
    m_lines << line;
    if (m_sink) m_sink->statusLineAppended(line);
}

}  // namespace talvik::sram
