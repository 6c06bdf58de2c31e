// The real window, started as talvik starts it, with what cannot be seen from outside written
// to a report: the longest time between two turns of the event loop in each phase (start,
// rescan, flash), the peak memory once the start has settled, the time the cache takes to be
// written at the end. bench/window/run drives it; it takes talvik's arguments plus its own:
//   --probe-report FILE   where the JSON report goes (required)
//   --probe-rescan        press "Rescan Searchdirs" once the start has settled
//   --probe-flash         press "Flash MultiROM" once a cartridge is seen
#include "app/AppState.h"
#include "app/ProgramPaths.h"
#include "app/SingleInstance.h"
#include "app/StartupHooks.h"
#include "app/TickSource.h"
#include "link/XChangerLink.h"
#include "ui/LowerPane.h"
#include "ui/MainWindow.h"
#include "ui/RightColumn.h"
#include "ui/ShellSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace talvik;

namespace {

// Settling time after a phase: the grid lays itself out and paints after the phase's last line.
constexpr int kSettleMs = 500;
constexpr qint64 kFrameMs = 16;

qint64 statusKib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// Fires every millisecond whenever the event loop gets a turn; the longest interval between two
// firings is the longest the window could not answer.
class GapMonitor final : public QObject {
public:
    explicit GapMonitor(const QElapsedTimer& clock) : m_clock(clock) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
        m_last = m_clock.elapsed();
    }
    struct Phase {
        qint64 longest = 0;
        qint64 longestEnd = 0;
        int overAFrame = 0;  // gaps a 60 Hz display would show as a dropped frame
    };
    // Starts a new phase and returns what was seen in the one before.
    Phase takePhase() {
        tick();
        const Phase ended = m_phase;
        m_phase = Phase{0, m_clock.elapsed(), 0};
        return ended;
    }

private:
    void tick() {
        const qint64 now = m_clock.elapsed();
        const qint64 gap = now - m_last;
        if (gap > m_phase.longest) m_phase = Phase{gap, now, m_phase.overAFrame};
        if (gap > kFrameMs) ++m_phase.overAFrame;
        m_last = now;
    }

    const QElapsedTimer& m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    Phase m_phase;
};

// Runs `then` once `condition` holds, looking every few milliseconds.
void when(std::function<bool()> condition, std::function<void()> then) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, condition, then] {
        if (!condition()) return;
        timer->stop();
        timer->deleteLater();
        then();
    });
    timer->start();
}

void after(int ms, std::function<void()> then) {
    QTimer::singleShot(ms, then);
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TALVIK"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const bool rescan = arguments.removeAll(QStringLiteral("--probe-rescan")) > 0;
    const bool flash = arguments.removeAll(QStringLiteral("--probe-flash")) > 0;
    const qsizetype reportAt = arguments.indexOf(QStringLiteral("--probe-report"));
    if (reportAt < 0 || reportAt + 1 >= arguments.size()) {
        qCritical("talvik_window_probe: --probe-report FILE is required");
        return 2;
    }
    const QString reportPath = arguments.takeAt(reportAt + 1);
    arguments.removeAt(reportAt);

    const QString home = ProgramPaths::takeHomeOption(arguments);
    const auto paths = ProgramPaths::resolve(home, QApplication::applicationDirPath());
    SingleInstance guard(SingleInstance::keyFor(QStringLiteral("TALVIK"), home));
    SteadyTickSource ticks;
    ui::ShellSession session(paths, arguments, guard, ticks);
    if (session.start() == ShellStartup::Outcome::OtherInstanceRuns) return 1;

    QJsonObject report;
    GapMonitor gaps(clock);
    // A phase ends once the window has settled after it.
    auto phaseDone = [&](const char* name, qint64 durationMs) {
        const GapMonitor::Phase phase = gaps.takePhase();
        const QString prefix = QLatin1String(name);
        report[prefix + QLatin1String("_ms")] = durationMs;
        report[prefix + QLatin1String("_max_gap_ms")] = phase.longest;
        report[prefix + QLatin1String("_max_gap_end_ms")] = phase.longestEnd;
        report[prefix + QLatin1String("_gaps_over_16ms")] = phase.overAFrame;
    };

    StartupHooks& hooks = session.startup().hooks();
    hooks.writeCache = [&, write = hooks.writeCache] {
        QElapsedTimer writing;
        writing.start();
        write();
        report[QStringLiteral("cache_write_ms")] = writing.elapsed();
    };

    std::function<void()> finish = [&] {
        report[QStringLiteral("library_rows")] = session.library().rows.count();
        session.window().close();
    };
    std::function<void()> flashPhase = [&] {
        if (!flash) return finish();
        // Not from inside a scan tick's wait for the cable, which refuses a job as busy.
        auto idle = [&] {
            return session.xChanger().flashType() != chips::FlashType::None &&
                   !session.xChanger().scanRunning();
        };
        when(idle, [&] {
            gaps.takePhase();
            const qint64 began = clock.elapsed();
            // The whole job runs inside the click, as it does for the user.
            session.window().lowerTabs().flashMultiRom->click();
            const qint64 took = clock.elapsed() - began;
            report[QStringLiteral("flashed_ok")] =
                session.log().lines().join('\n').contains(QLatin1String("flashed OK"));
            after(kSettleMs, [&, took] {
                phaseDone("flash", took);
                finish();
            });
        });
    };
    std::function<void()> rescanPhase = [&] {
        if (!rescan) return flashPhase();
        gaps.takePhase();
        const qint64 began = clock.elapsed();
        session.window().rightColumn().rescanSearchDirs->click();
        const qint64 took = clock.elapsed() - began;
        after(kSettleMs, [&, took] {
            phaseDone("rescan", took);
            flashPhase();
        });
    };
    when([&] { return session.state().ready; },
         [&] {
             const qint64 ready = clock.elapsed();
             after(kSettleMs, [&, ready] {
                 phaseDone("start", ready);
                 report[QStringLiteral("start_peak_kib")] = statusKib("VmHWM:");
                 report[QStringLiteral("start_rss_kib")] = statusKib("VmRSS:");
                 rescanPhase();
             });
         });

    QObject::connect(&app, &QApplication::aboutToQuit, [&session] { session.end(); });
    const int code = QApplication::exec();
    report[QStringLiteral("end_peak_kib")] = statusKib("VmHWM:");
    QFile out(reportPath);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(QJsonDocument(report).toJson(QJsonDocument::Compact));
    return code;
}
