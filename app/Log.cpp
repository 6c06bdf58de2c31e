/*
 * Keeps the log lines in memory and passes each change on to the registered sinks in the order
 * they were added. Sinks are held as plain pointers, so one must be removed before it is
 * destroyed.
 */
#include "app/Log.h"

#include "app/AtomicFile.h"
#include "app/EventPump.h"
#include "app/TickSource.h"

#include <algorithm>

namespace talvik {

namespace {
const QChar kBullet(0x2022);
}

Log::Log(TickSource& ticks, EventPump& pump) : m_ticks(&ticks), m_pump(&pump) {}

void Log::addSink(LogSink* sink) {
    m_sinks.push_back(sink);
}

void Log::removeSink(LogSink* sink) {
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
}

QString Log::formatStamp(std::uint32_t tenths) {
    // Padded to 5 digits: 1234 ms make 12 tenths, shown as 00012. Larger counts grow wider and are
    // not cut.
    return QStringLiteral("%1").arg(tenths, 5, 10, QLatin1Char('0'));
}

QString Log::formatLine(std::uint32_t tenths, const QString& message) {
    // An empty message gets no stamp; append() still stores it, as a blank line.
    if (message.isEmpty()) return QString();
    return QString(kBullet) + QLatin1Char(' ') + formatStamp(tenths) + QStringLiteral(": ") +
           message;
}

void Log::append(const QString& message) {
    // The stamp is a signed difference of wrapping ticks, as the waits measure them.
    const auto elapsed = static_cast<std::int32_t>(m_ticks->nowMs() - m_startTick);
    const auto tenths = static_cast<std::uint32_t>(elapsed < 0 ? 0 : elapsed / 100);
    const QString line = formatLine(tenths, message);
    m_lines.append(line);
    for (LogSink* sink : m_sinks) sink->lineAppended(line);
    // Pumped last, so an event handler that logs in turn finds this line already stored and passed
    // to the sinks.
    m_pump->pumpEvents();
}

void Log::trace(const QString&) {}

void Log::clear() {
    m_lines.clear();
    for (LogSink* sink : m_sinks) sink->cleared();
}

void Log::removeFirstLine() {
    if (m_lines.isEmpty()) return;
    m_lines.removeFirst();
    for (LogSink* sink : m_sinks) sink->firstLineRemoved(m_lines);
}

bool Log::saveTo(const QString& path, QString* error) const {
    QByteArray text;
    for (const QString& line : m_lines) {
        text += line.toUtf8();
        text += "\r\n";
    }
    return writeFileAtomically(path, text, error);
}

}  // namespace talvik
