// Building an 8 MB image from 255 one-unit games, against copying the same 8 MB with cp.
//
// BM_BuildImage255Games: what "Save MultiROM to disk" does, replacing the image of the previous
//   round each time: 255 files read, patched, streamed into a temporary file that is flushed to
//   the disk and renamed over the old image. The old image's release, done in the background,
//   overlaps the next round and so counts against it.
// BM_CopyImageWithCp: the reference, `cp IMAGE COPY` of that image after removing the previous
//   copy, process start included; nothing is flushed, the kernel writes it out later.
// BM_CopyImageWithCpAndFlush: for information, the same cp followed by fdatasync, so that the
//   copy is on the disk as the built image is; removing the previous, flushed copy is in it.
// All inputs are in the page cache after the first round. Compare medians of several
// repetitions: --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "multirom/HeadlessComposer.h"
#include "multirom/ImageBuilder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::multirom;

namespace {

constexpr int kGames = 255;

void WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) std::abort();
}

// A one-unit ROM with a valid logo and its own checksums, so every game has its own RomKey.
QByteArray MakeGame(int index) {
    static const unsigned char kLogo[48] = {
        0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83,
        0x00, 0x0C, 0x00, 0x0D, 0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E,
        0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99, 0xBB, 0xBB, 0x67, 0x63,
        0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};
    QByteArray rom(kUnitBytes, '\0');
    for (int i = 0; i < kUnitBytes; ++i) rom[i] = static_cast<char>((i * 31 + index) & 0xFF);
    for (int i = 0; i < 48; ++i) rom[0x104 + i] = static_cast<char>(kLogo[i]);
    const QByteArray title = "GAME" + QByteArray::number(index);
    for (int i = 0; i < 15; ++i) rom[0x134 + i] = i < title.size() ? title[i] : '\0';
    rom[0x14E] = static_cast<char>(index >> 8);
    rom[0x14F] = static_cast<char>(index & 0xFF);
    return rom;
}

struct Corpus {
    QTemporaryDir dir;
    HeadlessComposer composer;
    QString menu;
    QString image;
    QString copy;

    Corpus() {
        QByteArray block(kMenuBlockBytes, '\0');
        block.replace(0x30, 6, "TALVIK");
        menu = dir.filePath(QStringLiteral("talvikmenu.gbc"));
        WriteFile(menu, block);
        for (int i = 0; i < kGames; ++i) {
            const QString path = dir.filePath(QStringLiteral("game%1.gb").arg(i));
            WriteFile(path, MakeGame(i));
            composer.list().AddFile(path, false);
        }
        if (composer.list().count() != kGames) std::abort();
        image = dir.filePath(QStringLiteral("image.gbc"));
        copy = dir.filePath(QStringLiteral("copy.gbc"));
    }

    bool build() {
        const BuildRequest request{composer.list().entries(), MenuSettings{}, menu,
                                   composer.list().patches(), composer.log()};
        return BuildMultiRomImage(request, image).written();
    }
};

Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

void BM_BuildImage255Games(benchmark::State& state) {
    Corpus& corpus = TheCorpus();
    for (auto _ : state)
        if (!corpus.build()) state.SkipWithError("build failed");
    state.SetBytesProcessed(state.iterations() * qint64{kGames + 1} * kUnitBytes);
}
BENCHMARK(BM_BuildImage255Games)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyImageWithCp(benchmark::State& state) {
    Corpus& corpus = TheCorpus();
    if (!QFile::exists(corpus.image) && !corpus.build()) state.SkipWithError("build failed");
    for (auto _ : state) {
        QFile::remove(corpus.copy);
        if (QProcess::execute(QStringLiteral("cp"), {corpus.image, corpus.copy}) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * qint64{kGames + 1} * kUnitBytes);
}
BENCHMARK(BM_CopyImageWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyImageWithCpAndFlush(benchmark::State& state) {
    Corpus& corpus = TheCorpus();
    if (!QFile::exists(corpus.image) && !corpus.build()) state.SkipWithError("build failed");
    for (auto _ : state) {
        QFile::remove(corpus.copy);
        if (QProcess::execute(QStringLiteral("cp"), {corpus.image, corpus.copy}) != 0)
            state.SkipWithError("cp failed");
        const int fd = ::open(QFile::encodeName(corpus.copy).constData(), O_WRONLY);
        if (fd < 0 || ::fdatasync(fd) != 0) state.SkipWithError("flush failed");
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * qint64{kGames + 1} * kUnitBytes);
}
BENCHMARK(BM_CopyImageWithCpAndFlush)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
