// Headless emulation speed of the preview's Game Boy, on one core, as a multiple of the
// console's own 59.7 frames a second ("x_realtime"): the menu of a MultiROM of the corpus games
// (built by the program's builder with the built menu) waiting for a key, and each game started
// from that menu and playing its opening for 600 frames. Each iteration is one frame. Without
// ../shared/roms the games are left out and the menu runs over a list of one synthetic game.
#include "multirom/HeadlessComposer.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "play/GameBoy.h"
#include "play/KeyScript.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace talvik;

namespace {

const QString kCorpus = QStringLiteral(TALVIK_SHARED_ROMS);
const QStringList kGames{"pog8.gb", "aevilia.gbc", "geometrix.gbc", "europa-rescue.gb",
                         "back-to-color.gbc"};

QByteArray CorpusImage() {
    multirom::HeadlessComposer composer;
    for (const QString& game : kGames) composer.list().AddFile(kCorpus + '/' + game, true);
    if (composer.list().count() == 0) {
        // A lone header is enough for the menu to list a game.
        static QTemporaryDir dir;
        QByteArray rom(32768, '\0');
        const char logo[] =
            "\xCE\xED\x66\x66\xCC\x0D\x00\x0B\x03\x73\x00\x83\x00\x0C\x00\x0D"
            "\x00\x08\x11\x1F\x88\x89\x00\x0E\xDC\xCC\x6E\xE6\xDD\xDD\xD9\x99"
            "\xBB\xBB\x67\x63\x6E\x0E\xEC\xCC\xDD\xDC\x99\x9F\xBB\xB9\x33\x3E";
        rom.replace(0x104, 48, QByteArray(logo, 48));
        rom.replace(0x134, 4, "GAME");
        QFile file(dir.filePath(QStringLiteral("game.gb")));
        if (!file.open(QIODevice::WriteOnly) || file.write(rom) != rom.size()) std::abort();
        file.close();
        composer.list().AddFile(file.fileName(), false);
    }
    QByteArray image;
    if (!multirom::BuildMultiRomInMemory(composer.list(), multirom::MenuSettings{},
                                         QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"), image)
             .written())
        std::abort();
    return image;
}

const QByteArray& Image() {
    static const QByteArray image = CorpusImage();
    return image;
}

void Report(benchmark::State& state) {
    state.counters["x_realtime"] = benchmark::Counter(
        double(state.iterations()) / play::GameBoy::kFramesPerSecond, benchmark::Counter::kIsRate);
}

void BM_MenuWaiting(benchmark::State& state) {
    auto gameBoy = play::GameBoy::create(Image(), play::Model::Cgb, {}, nullptr);
    gameBoy->runFrames(60);
    for (auto _ : state) gameBoy->runFrame();
    Report(state);
}
BENCHMARK(BM_MenuWaiting)->UseRealTime();

void BM_GameStartedFromTheMenu(benchmark::State& state) {
    const int index = int(state.range(0));
    if (!QFile::exists(kCorpus + '/' + kGames[index])) {
        state.SkipWithError("shared ROM corpus not present");
        return;
    }
    auto gameBoy = play::GameBoy::create(Image(), play::Model::Cgb, {}, nullptr);
    const auto script = play::parseKeyScript(
        QStringLiteral("wait:60,down*%1,a,wait:30").arg(index).replace("down*0,", ""), nullptr);
    play::runKeyScript(*gameBoy, *script);
    state.SetLabel(gameBoy->title().toStdString());
    // The opening: its first 600 frames, played again from the start every time.
    int frame = 0;
    for (auto _ : state) {
        if (++frame == 600) {
            state.PauseTiming();
            gameBoy->powerCycle();
            play::runKeyScript(*gameBoy, *script);
            frame = 0;
            state.ResumeTiming();
        }
        gameBoy->runFrame();
    }
    Report(state);
}
BENCHMARK(BM_GameStartedFromTheMenu)->DenseRange(0, 4)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
