// The library scan of 10,000 ROM files, cold and with a warm cache, measured against a loop that
// only opens each file and reads its header window; and sorting 10,000 library rows.
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "library/DirectoryListing.h"
#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "library/LibraryScan.h"
#include "palette/PaletteDatabase.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

using namespace talvik;
using namespace talvik::library;

namespace {

constexpr int kRomCount = 10000;

const std::array<std::uint8_t, 48>& logo() {
    return prescribedLogo();
}

// 10,000 files of one bank each, only the header written: the rest is a hole in the file.
class RomFolder {
public:
    RomFolder() {
        for (int i = 0; i < kRomCount; ++i) {
            // 0x150 bytes reach to the end of the cartridge header, so each field set below lies
            // inside the array.
            QByteArray head(0x150, '\0');
            for (int b = 0; b < 48; ++b) head[0x104 + b] = static_cast<char>(logo()[b]);
            // 7919 shares no factor with 10,000, so each file gets its own title, in scrambled
            // order: i = 1 gives TTTT7919, and i = 2 gives 15838 % 10000, TTTT5838.
            const QByteArray title =
                QByteArray::number(i * 7919 % kRomCount).rightJustified(8, 'T');
            head.replace(0x134, title.size(), title);
            head[0x149] = static_cast<char>(i % 5);
            // From here on the bytes come from the counter; the pair at 0x14E is stored high byte
            // first, so i = 300 (0x012C) gives 0x01, 0x2C.
            head[0x14D] = static_cast<char>(i & 0xFF);
            head[0x14E] = static_cast<char>((i >> 8) & 0xFF);
            head[0x14F] = static_cast<char>(i & 0xFF);
            const QString path =
                m_dir.filePath(QStringLiteral("rom%1.gb").arg(i, 5, 10, QLatin1Char('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) std::abort();
            file.write(head);
            file.resize(kMinRomFileSize);
            m_paths.append(path);
        }
    }
    QString dir() const { return m_dir.path(); }
    const QStringList& paths() const { return m_paths; }

private:
    // Removes the folder and its files when the static instance is destroyed at exit.
    QTemporaryDir m_dir;
    QStringList m_paths;
};

RomFolder& folder() {
    // Created on first use and then shared, so the files are written once per process.
    static RomFolder instance;
    return instance;
}

// Members are initialised in the order of declaration: ticks and pump must stand before log, and
// log, pump and palettes before services.
struct ScanRig {
    ManualTickSource ticks;
    NullEventPump pump;
    Log log{ticks, pump};
    palette::PaletteDatabase palettes;
    LibraryState library;
    LibraryServices services{log, pump, palettes};
    ScanRig() { library.searchDirs.setDirs({folder().dir()}); }
};

void BM_BareHeaderReadLoop(benchmark::State& state) {
    const QStringList& paths = folder().paths();
    char window[kHeaderWindowSize];
    for (auto _ : state) {
        for (const QString& path : paths) {
            QFile file(path);
            // Unbuffered keeps QFile from reading ahead beyond the header window.
            if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) std::abort();
            benchmark::DoNotOptimize(file.read(window, sizeof window));
        }
    }
}
BENCHMARK(BM_BareHeaderReadLoop)->Unit(benchmark::kMillisecond);

// What listing the folder alone costs, the floor under both scans.
void BM_ListFolder(benchmark::State& state) {
    for (auto _ : state) {
        if (listPlainFiles(folder().dir()).size() != kRomCount) std::abort();
    }
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_ScanWithoutCache(benchmark::State& state) {
    ScanRig rig;
    for (auto _ : state) {
        // Aborting on a wrong count keeps a scan that missed files from passing as a fast one.
        if (ScanSearchDirs(rig.library, false, rig.services) != kRomCount) std::abort();
        rig.log.clear();
    }
}
BENCHMARK(BM_ScanWithoutCache)->Unit(benchmark::kMillisecond);

void BM_ScanWithWarmCache(benchmark::State& state) {
    ScanRig rig;
    // This untimed scan fills the rows, and merging them gives the timed scans below a cache that
    // already knows the files.
    ScanSearchDirs(rig.library, false, rig.services);
    rig.library.cache.merge(rig.library.rows, rig.pump);
    for (auto _ : state) {
        if (ScanSearchDirs(rig.library, true, rig.services) != kRomCount) std::abort();
        rig.log.clear();
    }
}
BENCHMARK(BM_ScanWithWarmCache)->Unit(benchmark::kMillisecond);

void BM_SortLibrary(benchmark::State& state) {
    const Column column = static_cast<Column>(state.range(0));
    RomTable rows;
    for (int i = 0; i < kRomCount; ++i) {
        TRowInfo info;
        info.Title = QStringLiteral("Game %1").arg(i * 7919 % kRomCount);
        // Like 7919, 104729 shares no factor with 10,000, so paths are distinct and out of order.
        // The largest product, 9999 * 104729 = 1,047,185,271, still fits a 32-bit int.
        info.File = QStringLiteral("/roms/%1.gb").arg(i * 104729 % kRomCount);
        info.Crc = QStringLiteral("%1").arg(i * 31 % 65536, 4, 16, QLatin1Char('0')).toUpper();
        info.Cc = QStringLiteral("%1").arg(i % 256, 2, 16, QLatin1Char('0')).toUpper();
        // The remainder runs from 0 to 63, so sizes range from 32 KB to 2 MB; i = 5 gives 65 % 64
        // = 1 and thus 65536.
        info.Size = 32768 * (1 + i * 13 % 64);
        info.SramKbit = (i % 4) * 64;
        AddLibraryRow(rows, info, QLatin1Char('.'));
    }
    bool descending = false;
    for (auto _ : state) {
        sortLibrary(rows, column, descending);
        // Flipping the direction makes the next pass start from rows in the opposite order instead
        // of ones already sorted.
        descending = !descending;
    }
    state.SetLabel(columnTitle(column).toStdString());
}
// DenseRange includes both ends, so there is one run per column index.
BENCHMARK(BM_SortLibrary)->DenseRange(0, kColumnCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
