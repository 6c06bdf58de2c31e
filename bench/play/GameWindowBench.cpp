// The game window as a player sees it:
//   talvik_play_window_bench IMAGE [--seconds N] [--keys SCRIPT]
// opens the game window on IMAGE on the platform QT_QPA_PLATFORM names (under xvfb-run a real X
// window), runs the key SCRIPT (as talvik-cli play takes it) on its Game Boy at once, for
// example to start a game, lets one second pass, then measures N seconds (default 10) of the
// window playing on its own. It prints the frames emulated and painted a second, the longest
// gap between two paints, and the CPU time of the whole process over the wall time (1.00 is one
// core busy all the time).
#include "app/EventPump.h"
#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "play/KeyScript.h"
#include "ui/play/GameWindow.h"
#include "ui/play/ScreenView.h"

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace talvik;

namespace {

class NoDialogs final : public FileDialogPort {
public:
    std::optional<QString> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the screen's paints and the longest time between two.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* screen) : m_screen(screen) { screen->installEventFilter(this); }
    void restart() {
        m_paints = 0;
        m_longestGapMs = 0;
        m_clock.start();
        m_last = 0;
    }
    int paints() const { return m_paints; }
    qint64 longestGapMs() const { return m_longestGapMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_screen && event->type() == QEvent::Paint && m_clock.isValid()) {
            const qint64 now = m_clock.elapsed();
            if (m_paints > 0) m_longestGapMs = std::max(m_longestGapMs, now - m_last);
            m_last = now;
            ++m_paints;
        }
        return false;
    }

private:
    QWidget* m_screen;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestGapMs = 0;
    int m_paints = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    int seconds = 10;
    QString keys;
    QString imagePath;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toInt();
        else if (args[i] == QLatin1String("--keys") && i + 1 < args.size())
            keys = args[++i];
        else
            imagePath = args[i];
    }
    QFile file(imagePath);
    const auto script = play::parseKeyScript(keys, nullptr);
    if (imagePath.isEmpty() || seconds < 1 || !script || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr,
                     "usage: talvik_play_window_bench IMAGE [--seconds N] [--keys SCRIPT]\n");
        return 2;
    }

    QTemporaryDir home;
    SteadyTickSource ticks;
    NullEventPump pump;
    Log log(ticks, pump);
    NoDialogs dialogs;
    QString sramDir = home.path();
    QString error;
    ui::play::GameWindow* window = ui::play::GameWindow::create(
        {home.path() + QLatin1Char('/'), dialogs, log, [&] { return sramDir; },
         [&](const QString& dir) { sramDir = dir; }},
        {file.readAll(), QStringLiteral("MultiROM"), QStringLiteral("list:")}, nullptr, &error);
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    play::runKeyScript(window->gameBoy(), *script);
    window->show();
    PaintWatch watch(&window->screenView());

    std::uint64_t framesAtStart = 0;
    double cpuAtStart = 0;
    QElapsedTimer wall;
    QTimer::singleShot(1000, [&] {
        framesAtStart = window->gameBoy().framesRun();
        cpuAtStart = CpuSeconds();
        watch.restart();
        wall.start();
    });
    QTimer::singleShot(1000 + seconds * 1000, [&] {
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        const double frames = double(window->gameBoy().framesRun() - framesAtStart);
        std::printf("platform:          %s\n", qPrintable(QApplication::platformName()));
        std::printf("running:           %s\n", qPrintable(window->gameBoy().title()));
        std::printf("wall time:         %.2f s\n", elapsed);
        std::printf("frames emulated:   %.2f a second\n", frames / elapsed);
        std::printf("frames painted:    %.2f a second\n", watch.paints() / elapsed);
        std::printf("longest paint gap: %lld ms\n", static_cast<long long>(watch.longestGapMs()));
        std::printf("CPU of the process: %.3f of one core\n",
                    (CpuSeconds() - cpuAtStart) / elapsed);
        window->close();
        QApplication::quit();
    });
    return QApplication::exec();
}
