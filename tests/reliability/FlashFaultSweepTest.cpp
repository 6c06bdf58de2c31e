/*
 * Flashes a small ROM over a simulated link again and again, each time with one fault armed, and
 * checks that the job fails with an error message and leaves the link idle. For each chip, port
 * mode and job, a run without faults comes first, and its number of device accesses tells where
 * the later faults should strike. Every fault then gets a new link with the cartridge already
 * found, is armed, and meets the same job. Two global counters collect the results over the whole
 * program, and a global test environment prints them at the end.
 */
#include "link/SimLink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>

using namespace talvik;
using namespace talvik::link;
using sim::CartKind;
using talvik::link::test::SimLink;

namespace {

constexpr int kImageBytes = 2 * 16384;

// Faults injected and survived over the whole run, printed at its end.
int g_injected = 0;
int g_survived = 0;

class FaultTally final : public ::testing::Environment {
public:
    void TearDown() override {
        // Stays silent when a test filter leaves the sweep out and nothing was injected.
        if (g_injected > 0)
            std::printf("[ FAULTS   ] %d device faults injected, %d survived\n", g_injected,
                        g_survived);
    }
};
// The initializer registers the environment before main starts running tests. GoogleTest takes
// ownership of the object, so it must not be deleted here; the variable exists only to make the
// call happen.
const auto* const g_tally = ::testing::AddGlobalTestEnvironment(new FaultTally);

enum class Job { SingleRom, MultiRom };

struct Setup {
    CartKind kind;
    bool sppOnly;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Setup. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Setup& s, std::ostream* os) {
    *os << sim::kindName(s.kind).toStdString() << (s.sppOnly ? " SPP" : " EPP");
}

// One fault, armed on a link whose cartridge is in and found, before the job starts. `accesses`
// is what the same job takes without a fault, for faults that strike in the middle of it.
struct Fault {
    std::string name;
    std::function<void(SimLink&, std::uint64_t accesses)> arm;
};

// The MultiROM job's image build fails when this is set.
bool g_buildFails = false;

// Builds the list for one chip and job, because some faults make sense only for certain writers. A
// single-ROM job gets 11 faults on Flash4M, 16 on Flash16M and 13 on Flash64M; a MultiROM job gets
// one more.
std::vector<Fault> faultsFor(CartKind kind, Job job) {
    // A 4 MBit page that never settles costs 2^27 status reads before it is given up; a smaller
    // patience, still far above a page write's 5 ms, keeps the sweep short.
    const auto patient = [](SimLink& s) { s.job.writer().setToggleReadLimit(50000); };
    std::vector<Fault> faults{
        {"page never verifies",
         [](SimLink& s, auto) { s.device.cartridge().faults().badProgramUnits = -1; }},
        {"chip never ready",
         [patient](SimLink& s, auto) {
             s.device.cartridge().faults().neverReady = true;
             patient(s);
         }},
    };
    if (kind == CartKind::Flash4M)
        faults.push_back({"toggle bit never settles", [patient](SimLink& s, auto) {
                              s.device.cartridge().faults().toggleNeverSettles = true;
                              patient(s);
                          }});
    for (const std::uint8_t bits : {std::uint8_t{0x10}, std::uint8_t{0x20}, std::uint8_t{0x30}}) {
        // The 28F640J5 keeps its error bits until they are cleared, so its writer reads them
        // only once the chip is ready; error bits gone by then are no fault there.
        if (kind == CartKind::Flash16M)
            faults.push_back(
                {"status error " + std::to_string(bits) + " while busy", [bits](SimLink& s, auto) {
                     s.device.cartridge().faults().busyErrorBits = bits;
                     // Long enough for the writer's first status read to see it.
                     s.device.cartridge().faults().extraBusyUs = 20000;
                 }});
        if (kind != CartKind::Flash4M)
            faults.push_back(
                {"status error " + std::to_string(bits) + " at the end",
                 [bits](SimLink& s, auto) { s.device.cartridge().faults().endErrorBits = bits; }});
    }
    for (const int percent : {1, 30, 60, 90}) {
        const auto at = [percent](SimLink& s, std::uint64_t accesses) {
            // The device's counter already includes the accesses spent on finding the cartridge,
            // so the strike point is counted from its present value. With 1000 accesses in the
            // fault-free job, 30% strikes at the 301st access from now. The added 1 keeps the
            // point ahead of the counter even when the division gives 0.
            return s.device.accessCount() + accesses * percent / 100 + 1;
        };
        faults.push_back({"unplugged at " + std::to_string(percent) + "%",
                          [at](SimLink& s, std::uint64_t accesses) {
                              // The callback runs later, in the middle of the job, and holds the
                              // link by reference, so the link has to outlive the job.
                              s.device.atAccess(at(s, accesses), [&s] { s.device.unplug(); });
                          }});
        faults.push_back({"cartridge pulled at " + std::to_string(percent) + "%",
                          [at](SimLink& s, std::uint64_t accesses) {
                              s.device.atAccess(at(s, accesses),
                                                [&s] { s.device.takeCartridge(); });
                          }});
    }
    if (job == Job::MultiRom)
        faults.push_back({"image cannot be built", [](SimLink&, auto) { g_buildFails = true; }});
    return faults;
}

class FlashFaultSweep : public ::testing::TestWithParam<Setup> {
protected:
    void TearDown() override { g_buildFails = false; }

    QByteArray image() const {
        talvik::test::RomSpec shape;
        shape.sizeBytes = kImageBytes;
        QByteArray data = talvik::test::makeRom(shape);
        // The multiplication alone would repeat every 256 bytes; adding i >> 8 shifts each
        // 256-byte block by one, so neighbouring blocks differ. At 0x150 the sum is 4368 + 1 =
        // 0x1111, stored as 0x11. The bytes below 0x150 keep the header from makeRom, and the
        // checksums come last because they depend on the new contents.
        for (int i = 0x150; i < data.size(); ++i) data[i] = char(i * 13 + (i >> 8));
        talvik::test::fixChecksums(data);
        return data;
    }
    std::unique_ptr<SimLink> ready() {
        auto s = std::make_unique<SimLink>();
        s->insert(GetParam().kind);
        s->device.setEppCapable(!GetParam().sppOnly);
        // The tick has to find the cartridge before a fault is armed, so that the fault hits the
        // job and not the detection. Clearing the log afterwards leaves only later messages to be
        // judged.
        s->link.scanTick();
        EXPECT_NE(s->link.flashType(), 0);
        s->log.clear();
        return s;
    }
    FlashOutcome run(SimLink& s, Job job) {
        if (job == Job::SingleRom) {
            const QString path = m_dir.filePath(QStringLiteral("game.gb"));
            talvik::test::writeFile(path, image());
            return s.job.flashRomFile(path);
        }
        MultiRomJobInput input;
        input.listEmpty = false;
        input.romFits = true;
        input.buildImage = [this](QByteArray& built) {
            // The flag is read when the job asks for the image, so a fault armed after the link
            // was made still takes effect.
            if (g_buildFails) return false;
            built = image();
            return true;
        };
        return s.job.flashMultiRom(input);
    }
    QTemporaryDir m_dir;
};

bool anyLine(const QStringList& lines, const QString& text) {
    for (const QString& line : lines)
        if (line.contains(text)) return true;
    return false;
}

}  // namespace

TEST_P(FlashFaultSweep, EveryFaultEndsTheJobCleanlyAndSaysWhatFailed) {
    for (const Job job : {Job::SingleRom, Job::MultiRom}) {
        const std::unique_ptr<SimLink> clean = ready();
        const std::uint64_t start = clean->device.accessCount();
        // Without a successful run there is no valid access count to place the faults by, so a
        // failure here ends the test for this setup.
        ASSERT_EQ(run(*clean, job), FlashOutcome::Flashed);
        const std::uint64_t accesses = clean->device.accessCount() - start;

        for (const Fault& fault : faultsFor(GetParam().kind, job)) {
            SCOPED_TRACE(fault.name + (job == Job::MultiRom ? " (MultiROM)" : " (single ROM)"));
            const std::unique_ptr<SimLink> s = ready();
            fault.arm(*s, accesses);
            ++g_injected;
            const FlashOutcome outcome = run(*s, job);
            // The flag is global, unlike the other faults, which go away with their link. Left
            // set, it would fail the next job's fault-free run.
            g_buildFails = false;
            const QStringList lines = s->messagesLogged();
            // Failing is not enough: no operation may still be marked as running, polling must be
            // allowed again, no abort request may be left over, and the log must hold an error but
            // no success line. This flag hides the outer link of the same name until the end of
            // the loop body.
            const bool clean = outcome != FlashOutcome::Flashed && !s->link.flashRunning() &&
                               !s->link.scanRunning() && s->app.pollingAllowed &&
                               !s->app.abortRequested && !anyLine(lines, "MultiROM flashed OK") &&
                               (anyLine(lines, "ERROR") || anyLine(lines, "Error"));
            EXPECT_TRUE(clean) << "outcome " << int(outcome) << ", flashRunning "
                               << s->link.flashRunning() << ", scanRunning "
                               << s->link.scanRunning() << ", pollingAllowed "
                               << s->app.pollingAllowed << "\n"
                               << lines.join('\n').toStdString();
            if (clean) ++g_survived;
            // The scan tick after the job finds whatever the fault left without trouble.
            s->link.scanTick();
            EXPECT_FALSE(s->link.scanRunning());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachChipBothModes, FlashFaultSweep,
    ::testing::Values(Setup{CartKind::Flash4M, false}, Setup{CartKind::Flash4M, true},
                      Setup{CartKind::Flash16M, false}, Setup{CartKind::Flash16M, true},
                      Setup{CartKind::Flash64M, false}, Setup{CartKind::Flash64M, true}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the mode is joined on
        // without the space PrintTo uses.
        return sim::kindName(info.param.kind).toStdString() + "MBit" +
               (info.param.sppOnly ? "Spp" : "Epp");
    });
