// Whole flash jobs on the simulated X-Changer: wall time, the device's virtual time beside the
// chips' datasheet programming time, and port accesses per flashed byte beside the floor that
// the protocol's cycle costs put on the data alone (one write and one verifying read per byte:
// 1 + 1 accesses in EPP, 3 + 6 in SPP).
#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/MessageBoxPort.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/FlashJob.h"
#include "link/XChangerLink.h"
#include "link/sim/ChipTiming.h"
#include "link/sim/SimulatedXChanger.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

using namespace talvik;

namespace {

class NoMessages final : public MessageBoxPort {
public:
    MessageResult show(const QString&, const QString&, MessageIcon, MessageButtons) override {
        return MessageResult::Ok;
    }
};

struct Chip {
    sim::CartKind kind;
    int bytes;
    double datasheetSeconds;  // programming (and erasing) the whole chip at typical figures
};

Chip chipOf(int mbit) {
    using namespace talvik::sim;
    switch (mbit) {
        case 4:
            return {CartKind::Flash4M, 524288, 2048 * kW29PageWriteUs / 1e6};
        case 16:
            return {CartKind::Flash16M, 2097152, (16384 * kMxPageProgramUs + kMxChipEraseUs) / 1e6};
        default:
            return {CartKind::Flash64M, 8388608,
                    (262144 * 32 * kJ5BufferProgramPerByteUs + 64 * kJ5BlockEraseUs) / 1e6};
    }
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

void FullJob(benchmark::State& state) {
    const Chip chip = chipOf(static_cast<int>(state.range(0)));
    const bool spp = state.range(1) != 0;
    QTemporaryDir dir;
    const QString path = writeImage(dir, chip.bytes);
    double virtualSeconds = 0;
    double accessesPerByte = 0;
    for (auto _ : state) {
        sim::SimulatedXChanger device;
        device.insertCartridge(std::make_unique<sim::SimCartridge>(
            chip.kind, std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{}));
        device.setEppCapable(!spp);
        NullEventPump pump;
        ManualTickSource ticks;
        Log log(ticks, pump);
        AppState app;
        app.pollingAllowed = true;
        Settings settings;
        link::PortIo io(device, pump);
        link::XChangerLink xchanger(io, log, app, settings);
        NoMessages messages;
        link::FlashJob job(xchanger, messages);
        xchanger.scanTick();
        const std::uint64_t startUs = device.nowUs();
        const std::uint64_t startAccesses = device.accessCount();
        if (job.flashRomFile(path) != link::FlashOutcome::Flashed)
            state.SkipWithError("the job did not flash");
        virtualSeconds = double(device.nowUs() - startUs) / 1e6;
        accessesPerByte = double(device.accessCount() - startAccesses) / chip.bytes;
    }
    state.counters["virtual_s"] = virtualSeconds;
    state.counters["datasheet_s"] = chip.datasheetSeconds;
    state.counters["accesses_per_byte"] = accessesPerByte;
    state.counters["data_floor_per_byte"] = spp ? 9.0 : 2.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * chip.bytes);
}

}  // namespace

BENCHMARK(FullJob)
    ->ArgNames({"mbit", "spp"})
    ->ArgsProduct({{4, 16, 64}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
