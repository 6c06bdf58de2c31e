#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/CartPanel.h"
#include "link/LinkSession.h"

#include <QStringList>
#include <QTextStream>

namespace talvik::link {

// Log lines to a text stream (stderr for the command line), clearing a progress bar first.
class StreamLogSink final : public LogSink {
public:
    explicit StreamLogSink(QTextStream& stream) : m_stream(stream) {}
    void lineAppended(const QString& line) override;
    void cleared() override {}
    void setProgressShown(bool shown) { m_progressShown = shown; }

private:
    QTextStream& m_stream;
    bool m_progressShown = false;
};

// A one-line progress bar with throughput and time left, redrawn in place on a terminal.
class ConsoleProgress final : public CartPanelObserver {
public:
    ConsoleProgress(QTextStream& stream, StreamLogSink& sink) : m_stream(stream), m_sink(sink) {}
    void cartPanelChanged(const CartPanel& panel) override;
    void end();

    static QString barText(const CartPanel& panel);

private:
    QTextStream& m_stream;
    StreamLogSink& m_sink;
    QString m_last;
};

// Everything a command-line use of the link needs: the program-wide state, a log on `err`, and
// the session on the port named by --port (and traced by --trace), already scanned once.
class ConsoleLink final {
public:
    explicit ConsoleLink(QTextStream& err, Ieee1284System& ports = systemIeee1284());

    // Takes --port and --trace out of `args`; false with a message on `err` when the port
    // cannot be opened.
    bool open(QStringList& args);
    // Shows a progress bar on `err` while a flash job runs, when `err` is a terminal.
    void showProgressOnTerminal();
    bool finish();
    // True when the X-Changer was found; otherwise says on `err` that none was, and where it
    // was looked for.
    bool requireXChanger();

    XChangerLink& link() { return m_session.link(); }
    Log& log() { return m_log; }
    AppState& app() { return m_app; }
    Settings& settings() { return m_settings; }

private:
    QTextStream& m_err;
    SteadyTickSource m_ticks;
    NullEventPump m_pump;
    Log m_log;
    AppState m_app;
    Settings m_settings;
    StreamLogSink m_sink;
    ConsoleProgress m_progress;
    LinkSession m_session;
};

}  // namespace talvik::link
