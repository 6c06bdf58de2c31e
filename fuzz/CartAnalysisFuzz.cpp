// analyseCart over a simulated cartridge whose flash and SRAM hold the fuzzer's bytes, read
// through the X-Changer link as on real hardware. Input: the cartridge kind, then records of
// (bank, offset and length, both two bytes little endian, bytes): banks below 0xF0 are 16 KB
// ROM banks, 0xF0 upward the 8 KB SRAM banks.
#include "fuzz/CartridgePool.h"
#include "fuzz/FuzzSupport.h"

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/PortIo.h"
#include "link/XChangerLink.h"
#include "link/sim/SimCartridge.h"
#include "link/sim/SimulatedXChanger.h"
#include "sram/CartAnalysis.h"
#include "sram/CartContents.h"
#include "sram/SramGrid.h"
#include "sram/SramStatus.h"

#include <memory>

using namespace talvik;
using link::sim::CartKind;

namespace {

constexpr CartKind kKinds[] = {CartKind::Flash4M, CartKind::Flash16M, CartKind::Flash64M,
                               CartKind::PlainRom};
constexpr std::uint8_t kFirstSramBank = 0xF0;
constexpr std::size_t kRomBank = 0x4000;
constexpr std::size_t kSramBank = 0x2000;
constexpr std::size_t kPlainRomSize = 1024 * 1024;

// Copies what fits of `bytes` into `cells` at `at` and returns the end of what it copied.
std::size_t place(std::vector<std::uint8_t>& cells, std::size_t at, const std::uint8_t* bytes,
                  std::size_t count) {
    if (at >= cells.size()) return at;
    count = std::min(count, cells.size() - at);
    std::copy(bytes, bytes + count, cells.begin() + static_cast<std::ptrdiff_t>(at));
    return at + count;
}

// The simulator, with reads of the tick costing 100 us of virtual time instead of one: the
// detection's 10 ms waits would otherwise spin ten thousand times per input. Port accesses and
// chip timings are the simulator's own.
class CoarseTick final : public link::PortBackend {
public:
    explicit CoarseTick(link::sim::SimulatedXChanger& device) : m_device(device) {}

    void out(std::uint16_t address, std::uint8_t value) override { m_device.out(address, value); }
    std::uint8_t in(std::uint16_t address) override { return m_device.in(address); }
    std::uint16_t biosPortBase(int n) override { return m_device.biosPortBase(n); }
    std::uint32_t tickMs() override {
        m_device.advanceUs(kExtraTickUs);
        return m_device.tickMs();
    }

private:
    static constexpr std::uint64_t kExtraTickUs = 99;
    link::sim::SimulatedXChanger& m_device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const CartKind kind = kKinds[data[0] % std::size(kKinds)];
    static fuzz::CartridgePool pool;
    auto cartridge = pool.take(static_cast<int>(kind), [kind] {
        std::vector<std::uint8_t> rom;
        if (kind == CartKind::PlainRom) rom.assign(kPlainRomSize, 0xFF);
        return std::make_unique<link::sim::SimCartridge>(kind, std::move(rom),
                                                         std::vector<std::uint8_t>{});
    });
    for (std::size_t at = 1; at + 5 <= size;) {
        const std::uint8_t bank = data[at];
        const std::size_t offset = data[at + 1] | data[at + 2] << 8;
        const std::size_t length =
            std::min<std::size_t>(data[at + 3] | data[at + 4] << 8, size - at - 5);
        const std::uint8_t* bytes = data + at + 5;
        if (bank < kFirstSramBank) {
            const std::size_t begin = bank * kRomBank + offset % kRomBank;
            const std::size_t end = place(cartridge->romBytes(), begin, bytes, length);
            cartridge->romCells().noteChanged(begin, end);
        } else {
            place(cartridge->sramBytes(), (bank - kFirstSramBank) * kSramBank + offset % kSramBank,
                  bytes, length);
        }
        at += 5 + length;
    }

    link::sim::SimulatedXChanger device;
    device.insertCartridge(std::move(cartridge));
    NullEventPump pump;
    ManualTickSource ticks;
    Log log(ticks, pump);
    AppState app;
    app.pollingAllowed = true;
    app.ready = true;
    Settings settings;
    CoarseTick backend(device);
    link::PortIo io(backend, pump);
    link::XChangerLink xchanger(io, log, app, settings);
    xchanger.scanTick();

    sram::CartContents contents;
    sram::SramGrid grid;
    sram::SramStatus status(log, pump);
    sram::CartAnalysis analysis(sram::SramEnvironment{xchanger, app, settings, pump}, contents,
                                grid, status);
    analysis.analyseCart(sram::AnalysisTrigger::Menu);
    fuzz::require(app.pollingAllowed, "the scan tick gets the port back");
    fuzz::require(!analysis.running(), "the analysis ends");
    fuzz::require(contents.analysedRows() <= grid.rowCount(),
                  "every trusted area has a row of the grid");
    for (int row = 1; row <= contents.analysedRows(); ++row) contents.area(row);
    pool.give(device.takeCartridge());
    return 0;
}
