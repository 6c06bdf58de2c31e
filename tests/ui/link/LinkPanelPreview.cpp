// A window to look at: the right column beside the log, over a simulated 16 MBit card, stopped
// before, during or after a flash job, after one broken off ("aborted"), or with the X-Changer
// unplugged, so that a screenshot can be taken. Prints READY when the picture stands, keeps it for
// --hold-ms and ends.
#include "LinkFixture.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace talvik;

namespace {

class PaneSink final : public LogSink {
public:
    explicit PaneSink(QPlainTextEdit* pane) : m_pane(pane) {}
    void lineAppended(const QString& line) override { m_pane->appendPlainText(line); }
    void cleared() override { m_pane->clear(); }

private:
    QPlainTextEdit* m_pane;
};

QByteArray varyingRom(int bytes) {
    talvik::test::RomSpec spec;
    spec.title = "PREVIEW GAME";
    spec.sizeBytes = bytes;
    spec.romSize = 5;
    QByteArray rom = talvik::test::makeRom(spec);
    std::uint32_t state = 1;
    for (int i = 0x150; i < rom.size(); ++i) {
        state = state * 1103515245u + 12345u;
        rom[i] = char(state >> 16);
    }
    talvik::test::fixChecksums(rom);
    return rom;
}

void announceAndHold(const QWidget& window, int holdMs) {
    // The screenshot has no title bar: the title goes to the output instead.
    std::printf("TITLE %s\nREADY\n", qPrintable(window.windowTitle()));
    std::fflush(stdout);
    QEventLoop loop;
    QTimer::singleShot(holdMs, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const auto value = [&args](const QString& name, const QString& fallback) {
        const int at = int(args.indexOf(name));
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    const QString phase = value(QStringLiteral("--phase"), QStringLiteral("job"));
    const int holdMs = value(QStringLiteral("--hold-ms"), QStringLiteral("3000")).toInt();

    ui::link::test::LinkWindow w;
    w.window.setWindowTitle(QStringLiteral("TALVIK - flash cartridge manager for Doctor GB"));
    auto* row = new QHBoxLayout(&w.window);
    auto* logPane = new QPlainTextEdit(&w.window);
    logPane->setReadOnly(true);
    PaneSink sink(logPane);
    w.log.addSink(&sink);
    row->addWidget(logPane, 1);
    row->addWidget(w.column.root);
    w.window.resize(560, 380);
    w.window.show();

    w.insert(link::sim::CartKind::Flash16M);
    w.link.scanTick();
    if (phase == QLatin1String("unplugged")) {
        w.device.unplug();
        w.link.scanTick();
    }
    if (phase == QLatin1String("idle") || phase == QLatin1String("unplugged")) {
        announceAndHold(w.window, holdMs);
        return 0;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.gb"));
    talvik::test::writeFile(path, varyingRom(1 << 20));
    if (phase == QLatin1String("job")) {
        // Stop in the middle of the job, with the picture painted.
        QObject::connect(w.column.gauge, &QProgressBar::valueChanged, &w.window, [&](int v) {
            if (v == 27) announceAndHold(w.window, holdMs);
        });
    }
    if (phase == QLatin1String("aborted")) {
        QObject::connect(w.column.gauge, &QProgressBar::valueChanged, &w.window, [&](int v) {
            if (v == 27) w.app.abortRequested = true;
        });
    }
    w.controller->flashRomFile(path);
    if (phase == QLatin1String("done") || phase == QLatin1String("aborted"))
        announceAndHold(w.window, holdMs);
    w.log.removeSink(&sink);
    return 0;
}
