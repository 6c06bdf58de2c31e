/*
 * Runs a link session for the command line, with log lines, the progress bar and error messages
 * all going to one text stream. The bar occupies the current line without a line break, so
 * StreamLogSink and ConsoleProgress share a flag that says whether it has to be wiped before a log
 * line. ConsoleLink ties them to the session: open() comes first, and finish() removes the bar
 * before it closes the session.
 */
#include "link/ConsoleLink.h"

#include <cstdio>

// The progress bar is drawn only on a terminal.
#ifdef Q_OS_WIN
#include <io.h>
static bool errorStreamIsTerminal() {
    return _isatty(_fileno(stderr));
}
#else
#include <unistd.h>
static bool errorStreamIsTerminal() {
    return isatty(fileno(stderr));
}
#endif

namespace talvik::link {

void StreamLogSink::lineAppended(const QString& line) {
    // Back to the line's start and clear to its end; otherwise the rest of a longer bar would stay
    // behind the log line.
    if (m_progressShown) m_stream << "\r\x1b[K";
    m_stream << line << "\n";
    m_stream.flush();
}

QString ConsoleProgress::barText(const CartPanel& panel) {
    constexpr int kWidth = 30;
    // At least 1, since it is divided by below. For 1 to 100 at position 50 the span is 99, `done`
    // is 49 and 49 * 30 / 99 = 14 marks are filled.
    const int span = std::max(1, panel.gaugeMaximum - panel.gaugeMinimum);
    // Kept within the span, so neither the filled nor the empty part gets a negative length.
    const int done = std::clamp(panel.gaugePosition - panel.gaugeMinimum, 0, span);
    const int filled = done * kWidth / span;
    QString text = QStringLiteral("[") + QString(filled, QLatin1Char('#')) +
                   QString(kWidth - filled, QLatin1Char('.')) + QStringLiteral("] ") +
                   panel.gaugeCaption;
    if (panel.bytesPerSecond > 0) {
        text += QStringLiteral("  %1 KB/s").arg(panel.bytesPerSecond / 1024.0, 0, 'f', 1);
        if (panel.secondsLeft >= 0)
            text += QStringLiteral("  %1:%2 left")
                        .arg(panel.secondsLeft / 60)
                        .arg(panel.secondsLeft % 60, 2, 10, QLatin1Char('0'));
    }
    if (panel.units) text += QStringLiteral("  ") + unitCountsText(*panel.units);
    return text;
}

void ConsoleProgress::cartPanelChanged(const CartPanel& panel) {
    if (!panel.gaugeHintShown) return;
    const QString text = barText(panel);
    // Panel changes that leave the text the same cause no redraw.
    if (text == m_last) return;
    m_last = text;
    m_sink.setProgressShown(true);
    m_stream << "\r\x1b[K" << text;
    m_stream.flush();
}

void ConsoleProgress::end() {
    // An empty m_last means that no bar is on the line, so a second call writes nothing.
    if (m_last.isEmpty()) return;
    m_stream << "\r\x1b[K";
    m_stream.flush();
    m_sink.setProgressShown(false);
    m_last.clear();
}

// The session keeps to the log, state, settings and pump given here, so m_session is declared
// after them; m_settings likewise needs m_app first.
ConsoleLink::ConsoleLink(QTextStream& err, Ieee1284System& ports)
    : m_err(err),
      m_log(m_ticks, m_pump),
      m_settings(defaultSettings(m_app.osKind, 0, 0)),
      m_sink(err),
      m_progress(err, m_sink),
      m_session(m_log, m_app, m_settings, m_pump, ports) {
    m_log.setStartTick(m_ticks.nowMs());
    m_log.addSink(&m_sink);
}

bool ConsoleLink::open(QStringList& args) {
    QString error;
    const auto ports = takePortArguments(args, &error);
    if (!ports || !m_session.open(*ports, &error)) {
        m_err << "talvik-cli: " << error << "\n";
        return false;
    }
    m_session.scan();
    return true;
}

void ConsoleLink::showProgressOnTerminal() {
    if (errorStreamIsTerminal()) m_session.link().setPanelObserver(&m_progress);
}

bool ConsoleLink::requireXChanger() {
    XChangerLink& xchanger = m_session.link();
    if (xchanger.enabled()) return true;
    const auto hex = [](std::uint16_t base) {
        return QStringLiteral("$") +
               QStringLiteral("%1").arg(base, 4, 16, QLatin1Char('0')).toUpper();
    };
    // Names the ports that were tried: the LPT bases that are not 0 after an automatic search, the
    // one base of a fixed port, and nothing for a simulated X-Changer.
    QString where;
    if (m_session.searchesAutomatically()) {
        QStringList bases;
        for (const std::uint16_t base : {xchanger.lptBase1(), xchanger.lptBase2()})
            if (base != 0) bases << hex(base);
        where = bases.isEmpty() ? QStringLiteral(": this machine has no parallel port")
                                : QStringLiteral(" at ") + bases.join(QStringLiteral(" or ")) +
                                      QStringLiteral(" (EPP and SPP tried)");
    } else if (!m_session.simulated()) {
        where = QStringLiteral(" at ") + hex(m_session.io().base()) +
                QStringLiteral(" (EPP and SPP tried)");
    }
    m_err << "talvik-cli: no X-Changer found" << where << "\n";
    m_err.flush();
    return false;
}

bool ConsoleLink::finish() {
    m_progress.end();
    QString error;
    if (m_session.finish(&error)) return true;
    m_err << "talvik-cli: " << error << "\n";
    return false;
}

}  // namespace talvik::link
