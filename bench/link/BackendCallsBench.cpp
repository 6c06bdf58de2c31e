// libieee1284 calls per flashed and per read byte through the real port backend, on the simulated
// libieee1284 with the simulated X-Changer behind it: whole-chip flash jobs and whole-chip reads,
// per chip and transfer mode. Through ppdev every call is at least one system call. "today" is
// what the backend made before runs of data transfers went out in one call: one call per port
// access, except the status writes, which the library cannot make.
#include "NoMessages.h"
#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/FlashJob.h"
#include "link/Ieee1284Backend.h"
#include "link/XChangerLink.h"
#include "link/sim/SimulatedIeee1284.h"
#include "link/sim/SimulatedXChanger.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

using namespace talvik;

namespace {

// Counts the accesses the link makes, as the old backend turned each into one call.
class AccessCount final : public link::PortTrace {
public:
    void access(bool write, int offset, std::uint8_t) override {
        if (!(write && offset == 1)) ++calls;
    }
    void wait(std::uint32_t, bool) override {}
    std::uint64_t calls = 0;
};

link::sim::CartKind kindOf(int mbit) {
    return mbit == 4    ? link::sim::CartKind::Flash4M
           : mbit == 16 ? link::sim::CartKind::Flash16M
                        : link::sim::CartKind::Flash64M;
}

QString writeImage(const QTemporaryDir& dir, int bytes) {
    QByteArray image(bytes, '\0');
    for (int i = 0; i < bytes; ++i) image[i] = char(i * 13 + (i >> 9));
    static const unsigned char logo[48] = {
        0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83,
        0x00, 0x0C, 0x00, 0x0D, 0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E,
        0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99, 0xBB, 0xBB, 0x67, 0x63,
        0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};
    for (int i = 0; i < 48; ++i) image[0x104 + i] = char(logo[i]);
    const QString path = dir.filePath("image.gb");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(image);
    return path;
}

void CallsPerByte(benchmark::State& state) {
    const int mbit = static_cast<int>(state.range(0));
    const bool spp = state.range(1) != 0;
    const int banks = mbit * 1048576 / 8 / 16384;
    const double bytes = double(banks) * 16384;
    QTemporaryDir dir;
    const QString path = writeImage(dir, banks * 16384);
    double flashToday = 0, flashNow = 0, readToday = 0, readNow = 0;
    for (auto _ : state) {
        link::sim::SimulatedXChanger device;
        device.insertCartridge(std::make_unique<link::sim::SimCartridge>(
            kindOf(mbit), std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{}));
        device.setEppCapable(!spp);
        link::sim::SimulatedIeee1284 library(device);
        NullEventPump pump;
        ManualTickSource ticks;
        Log log(ticks, pump);
        AppState app;
        app.pollingAllowed = true;
        Settings settings;
        link::Ieee1284Backend backend(log, library);
        link::PortIo io(backend, pump);
        link::XChangerLink xchanger(io, log, app, settings);
        NoMessages messages;
        link::FlashJob job(xchanger, messages);
        xchanger.scanTick();
        AccessCount accesses;
        io.setTrace(&accesses);

        std::uint64_t calls = library.calls();
        if (job.flashRomFile(path) != link::FlashOutcome::Flashed)
            state.SkipWithError("the job did not flash");
        flashNow = double(library.calls() - calls) / bytes;
        flashToday = double(accesses.calls) / bytes;

        accesses.calls = 0;
        calls = library.calls();
        for (int bank = 0; bank < banks; ++bank)
            xchanger.readBank(static_cast<std::uint16_t>(bank));
        readNow = double(library.calls() - calls) / bytes;
        readToday = double(accesses.calls) / bytes;
        io.setTrace(nullptr);
    }
    state.counters["flash_calls_per_byte"] = flashNow;
    state.counters["flash_calls_per_byte_today"] = flashToday;
    state.counters["read_calls_per_byte"] = readNow;
    state.counters["read_calls_per_byte_today"] = readToday;
}

}  // namespace

BENCHMARK(CallsPerByte)
    ->ArgNames({"mbit", "spp"})
    ->ArgsProduct({{4, 16, 64}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
