#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace talvik {

class EventPump;
class TickSource;

// Where log lines go: the log pane in the GUI, stderr in the command line, a log file.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void lineAppended(const QString& line) = 0;
    virtual void cleared() = 0;
    // A display shows the log again from `remaining`; a sink that only ever appends keeps
    // the line it was given.
    virtual void firstLineRemoved(const QStringList& remaining) {
        cleared();
        for (const QString& line : remaining) lineAppended(line);
    }
};

// The program's running account of what it did. Every line is time-stamped in tenths of a
// second since start; appending lets pending events run, which long operations rely on to keep
// the window alive.
class Log {
public:
    Log(TickSource& ticks, EventPump& pump);

    void setStartTick(std::uint32_t tick) { m_startTick = tick; }
    std::uint32_t startTick() const { return m_startTick; }
    // Every sink added sees each line as it is appended, in the order they were added.
    void addSink(LogSink* sink);
    void removeSink(LogSink* sink);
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
    std::vector<LogSink*> m_sinks;
    std::uint32_t m_startTick = 0;
    QStringList m_lines;
};

}  // namespace talvik
