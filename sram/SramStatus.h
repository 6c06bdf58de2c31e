#pragma once

#include <QString>
#include <QStringList>

namespace talvik {
class EventPump;
class Log;
}  // namespace talvik

namespace talvik::sram {

// The SRAM tab's status pane widget follows the pane through this; it shows the end of the
// text after every line.
class SramStatusSink {
public:
    virtual ~SramStatusSink() = default;
    virtual void statusLineAppended(const QString& line) = 0;
    virtual void statusCleared() = 0;
};

// The read-only status pane beside the SRAM grid. Every message also goes into the log.
class SramStatus final {
public:
    // The pane's lines start with this bullet (0x95 in the Windows code page) and a blank.
    static constexpr char16_t kBullet = u'\u2022';

    SramStatus(Log& log, EventPump& pump) : m_log(log), m_pump(pump) {}

    void setSink(SramStatusSink* sink) { m_sink = sink; }

    // Lets pending events run, adds the bulleted line to the pane and the message to the log.
    void sramStatus(const QString& message);
    // The pane alone, as the scan tick sets it when the link goes down.
    void showOnly(const QString& message);
    void clear();

    const QStringList& lines() const { return m_lines; }
    static QString bulleted(const QString& message);

private:
    void addLine(const QString& message);

    Log& m_log;
    EventPump& m_pump;
    SramStatusSink* m_sink = nullptr;
    QStringList m_lines;
};

}  // namespace talvik::sram
