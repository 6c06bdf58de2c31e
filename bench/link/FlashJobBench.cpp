// Whole flash jobs on the simulated X-Changer, at 1 and 3 us per port access and with the
// typical and the worst-case chip profile: wall time, and the device's virtual time beside the
// floor a job cannot go below: the chips' programming and erase times at the profile's figures
// plus the port floor, the accesses the same job makes against chips that finish at once, each
// at the profile's access cost. `ratio` is virtual time over that floor.
//
// ChangedJob: jobs that write only what changed, beside a whole flash of the same image onto the
// same cartridge (typical profile, 1 us per access): an identical 64 MBit image flashed again,
// and one 1 MB game added at the end of a 7 MB MultiROM (the menu's table in bank 1 changes with
// it). `ratio` is the job's virtual time over the whole flash's.
#include "NoMessages.h"
#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/FlashJob.h"
#include "link/XChangerLink.h"
#include "link/sim/SimulatedXChanger.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

using namespace talvik;

namespace {

struct Chip {
    link::sim::CartKind kind;
    int bytes;
};

Chip chipOf(int mbit) {
    switch (mbit) {
        case 4:
            return {link::sim::CartKind::Flash4M, 524288};
        case 16:
            return {link::sim::CartKind::Flash16M, 2097152};
        default:
            return {link::sim::CartKind::Flash64M, 8388608};
    }
}

// Programming (and erasing) the whole chip at the profile's figures.
double chipSeconds(int mbit, const link::sim::SimProfile& p) {
    switch (mbit) {
        case 4:
            return 2048 * p.w29PageWriteUs / 1e6;
        case 16:
            return (16384 * p.mxPageProgramUs + p.mxChipEraseUs()) / 1e6;
        default:
            return (262144 * 32 * p.j5BufferProgramPerByteUs + 64 * p.j5BlockEraseUs()) / 1e6;
    }
}

// The same device with chips that finish every operation at once.
link::sim::SimProfile instant(link::sim::SimProfile p) {
    p.w29PageWriteUs = p.w29ChipEraseUs = 0;
    p.mxPageProgramUs = p.mxSectorEraseUs = 0;
    p.j5BufferProgramPerByteUs = 0;
    p.j5CfiBlockEraseLog2Ms = 0;
    p.j5EraseAtMaximum = false;
    return p;
}

QByteArray patternImage(int bytes) {
    QByteArray image(bytes, '\0');
    for (int i = 0; i < bytes; ++i) image[i] = char(i * 13 + (i >> 9));
    static const unsigned char logo[48] = {
        0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83,
        0x00, 0x0C, 0x00, 0x0D, 0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E,
        0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99, 0xBB, 0xBB, 0x67, 0x63,
        0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};
    for (int i = 0; i < 48; ++i) image[0x104 + i] = char(logo[i]);
    return image;
}

QString writeImage(const QTemporaryDir& dir, const QByteArray& image) {
    const QString path = dir.filePath("image.gb");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(image);
    return path;
}

struct JobRun {
    bool flashed = false;
    std::uint64_t virtualUs = 0;
    std::uint64_t accesses = 0;
};

// A job on a cartridge that holds `contents` (erased when empty), writing only what changed
// when `onlyChanged`.
JobRun runJob(const Chip& chip, bool spp, const link::sim::SimProfile& profile, const QString& path,
              const QByteArray& contents = {}, bool onlyChanged = false) {
    link::sim::SimulatedXChanger device;
    device.setProfile(profile);
    device.insertCartridge(std::make_unique<link::sim::SimCartridge>(
        chip.kind, std::vector<std::uint8_t>(contents.begin(), contents.end()),
        std::vector<std::uint8_t>{}));
    device.setEppCapable(!spp);
    NullEventPump pump;
    ManualTickSource ticks;
    Log log(ticks, pump);
    AppState app;
    app.pollingAllowed = true;
    Settings settings;
    settings.WriteOnlyChanged = onlyChanged;
    link::PortIo io(device, pump);
    link::XChangerLink xchanger(io, log, app, settings);
    NoMessages messages;
    link::FlashJob job(xchanger, messages);
    xchanger.scanTick();
    const std::uint64_t startUs = device.nowUs();
    const std::uint64_t startAccesses = device.accessCount();
    JobRun run;
    run.flashed = job.flashRomFile(path) == link::FlashOutcome::Flashed;
    run.virtualUs = device.nowUs() - startUs;
    run.accesses = device.accessCount() - startAccesses;
    return run;
}

void FullJob(benchmark::State& state) {
    const int mbit = static_cast<int>(state.range(0));
    const Chip chip = chipOf(mbit);
    const bool spp = state.range(1) != 0;
    const auto accessUs = static_cast<std::uint64_t>(state.range(2));
    const link::sim::TimingProfile timing = state.range(3) != 0
                                                ? link::sim::TimingProfile::WorstCase
                                                : link::sim::TimingProfile::Typical;
    const link::sim::SimProfile profile = link::sim::SimProfile::of(timing, accessUs);
    QTemporaryDir dir;
    const QString path = writeImage(dir, patternImage(chip.bytes));
    JobRun run;
    for (auto _ : state) {
        run = runJob(chip, spp, profile, path);
        if (!run.flashed) state.SkipWithError("the job did not flash");
    }
    const JobRun floorRun = runJob(chip, spp, instant(profile), path);
    const double chipS = chipSeconds(mbit, profile);
    const double portFloorS = double(floorRun.accesses * accessUs) / 1e6;
    const double virtualS = double(run.virtualUs) / 1e6;
    state.counters["virtual_s"] = virtualS;
    state.counters["chip_s"] = chipS;
    state.counters["port_floor_s"] = portFloorS;
    state.counters["ratio"] = virtualS / (chipS + portFloorS);
    state.counters["accesses_per_byte"] = double(run.accesses) / chip.bytes;
    state.SetBytesProcessed(int64_t(state.iterations()) * chip.bytes);
}

}  // namespace

void ChangedJob(benchmark::State& state) {
    const bool addedGame = state.range(0) != 0;
    const bool spp = state.range(1) != 0;
    const Chip chip = chipOf(64);
    const link::sim::SimProfile profile =
        link::sim::SimProfile::of(link::sim::TimingProfile::Typical);
    QByteArray before = patternImage(chip.bytes);
    QByteArray after = before;
    if (addedGame) {
        constexpr int kMegabyte = 1024 * 1024;
        before.truncate(7 * kMegabyte);
        after[0x4000 + 0x100] = char(after[0x4000 + 0x100] ^ 0xFF);  // the new table entry
        for (int i = 7 * kMegabyte; i < after.size(); ++i) after[i] = char(after[i] ^ 0x5A);
    }
    QTemporaryDir dir;
    const QString path = writeImage(dir, after);
    JobRun run;
    for (auto _ : state) {
        run = runJob(chip, spp, profile, path, before, true);
        if (!run.flashed) state.SkipWithError("the job did not flash");
    }
    const JobRun whole = runJob(chip, spp, profile, path, before, false);
    const double virtualS = double(run.virtualUs) / 1e6;
    const double wholeS = double(whole.virtualUs) / 1e6;
    state.counters["virtual_s"] = virtualS;
    state.counters["whole_flash_s"] = wholeS;
    state.counters["ratio"] = virtualS / wholeS;
    state.counters["accesses_per_byte"] = double(run.accesses) / chip.bytes;
}

BENCHMARK(ChangedJob)
    ->ArgNames({"added_game", "spp"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(FullJob)
    ->ArgNames({"mbit", "spp", "us", "worst"})
    ->ArgsProduct({{4, 16, 64}, {0, 1}, {1, 3}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
