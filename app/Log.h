#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace talvik {

class EventPump;
class TickSource;

// Where log lines are shown: the log pane in the GUI, stderr in the command line.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void lineAppended(const QString& line) = 0;
    virtual void cleared() = 0;
};

// The program's running account of what it did. Every line is time-stamped in tenths of a
// second since start; appending lets pending events run, which long operations rely on to keep
// the window alive.
class Log {
public:
    Log(TickSource& ticks, EventPump& pump);

    void setStartTick(std::uint32_t tick) { m_startTick = tick; }
    std::uint32_t startTick() const { return m_startTick; }
    void setSink(LogSink* sink) { m_sink = sink; }
    void setPump(EventPump& pump) { m_pump = &pump; }

    void append(const QString& message);
    // Start-up phase labels: kept out of sight on purpose.
    void trace(const QString& message);
    void clear();
    // Drops the first line, as the first show of the main window does.
    void removeFirstLine();

    const QStringList& lines() const { return m_lines; }

    // Writes every line with CR LF, UTF-8, replacing the file only once it is complete.
    bool saveTo(const QString& path, QString* error) const;

    static QString formatLine(std::uint32_t tenths, const QString& message);
    static QString formatStamp(std::uint32_t tenths);

private:
    TickSource* m_ticks;
    EventPump* m_pump;
    LogSink* m_sink = nullptr;
    std::uint32_t m_startTick = 0;
    QStringList m_lines;
};

}  // namespace talvik
