/*
 * Counts the device accesses of an undisturbed save, load or analysis, then repeats the same
 * operation on a new bench per fault, with the device unplugged or the cartridge taken out at a
 * set percentage of that count. Every bench comes from ready(), so the struck run starts from the
 * same state as the counted one. A struck transfer must not report success, must leave the program
 * idle and must log an error; a struck analysis must end idle with something in the status. The
 * whole sweep runs once per parameter value, with EPP on and off.
 */
#include "sram/SramBench.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>

using namespace talvik;
using namespace talvik::sram;
using namespace talvik::sram::test;
using talvik::test::writeFile;

namespace {

enum class Transfer { Save, Load };

struct SramFaultSweep : ::testing::TestWithParam<bool> {
    // A 16 MBit MultiROM whose game keeps its save in SRAM bank 2, found by one analysis.
    std::unique_ptr<SramBench> ready() {
        auto bench = std::make_unique<SramBench>();
        // The parameter is true for the Spp run, so it is negated here.
        bench->device.setEppCapable(!GetParam());
        // The leading byte equals the number of menu entries that follow, here one.
        QByteArray table(1, 1);
        table += menuEntry("OWN AT 2", 0x80, 0x02);
        bench->insert(link::sim::CartKind::Flash16M, menuImage(table),
                      sramPattern(16 * kSramBankBytes));
        // The analysis has to come before a transfer, which names its game by row. Its accesses
        // count too, so callers read accessCount() only after ready() returns.
        bench->analyse();
        writeFile(bench->path("in.sav"), QByteArray(kSramBankBytes, 'N'));
        return bench;
    }
    // Row 1 is the only game of ready(). A save creates out.sav, while a load reads the in.sav
    // that ready() filled with one bank of 'N'.
    static TransferOutcome run(SramBench& bench, Transfer transfer) {
        return transfer == Transfer::Save ? bench.save(1, bench.path("out.sav"))
                                          : bench.load(1, bench.path("in.sav"));
    }
    void sweepTransfer(Transfer transfer);
    static bool idle(SramBench& bench) {
        return bench.app.pollingAllowed && !bench.link.flashRunning() && !bench.link.scanRunning();
    }
};

// The comparison is case-sensitive, which is why the sweep looks for both "ERROR" and "Error".
bool anyLine(const QStringList& lines, const char* text) {
    for (const QString& line : lines)
        if (line.contains(QLatin1String(text))) return true;
    return false;
}

}  // namespace

// A save from an unplugged X-Changer or an empty slot would read the floating bus as a save and
// replace the user's file with it.
TEST_P(SramFaultSweep, SaveStruckByAFaultEndsIdleAndSaysWhatFailed) {
    sweepTransfer(Transfer::Save);
}

TEST_P(SramFaultSweep, LoadStruckByAFaultEndsIdleAndSaysWhatFailed) {
    sweepTransfer(Transfer::Load);
}

void SramFaultSweep::sweepTransfer(Transfer transfer) {
    int injected = 0;
    int survived = 0;
    {
        const std::unique_ptr<SramBench> clean = ready();
        const std::uint64_t start = clean->device.accessCount();
        ASSERT_EQ(run(*clean, transfer), TransferOutcome::Transferred);
        // Taking the difference leaves out the accesses of the analysis in ready().
        const std::uint64_t accesses = clean->device.accessCount() - start;

        std::vector<std::pair<std::string, std::function<void(SramBench&)>>> faults;
        for (const int percent : {1, 40, 80}) {
            // The access number is worked out when the fault is armed, on the bench it will
            // strike. With 1000 accesses counted, 40 percent gives the current count + 400 + 1;
            // the + 1 keeps the target ahead of the current count even when the percentage rounds
            // down to 0.
            const auto at = [=](SramBench& b) {
                return b.device.accessCount() + accesses * percent / 100 + 1;
            };
            // The fault holds its own copy of `at`, since it runs after this loop iteration has
            // ended.
            faults.push_back({"unplugged at " + std::to_string(percent) + "%", [at](SramBench& b) {
                                  b.device.atAccess(at(b), [&b] { b.device.unplug(); });
                              }});
            faults.push_back(
                {"cartridge pulled at " + std::to_string(percent) + "%", [at](SramBench& b) {
                     b.device.atAccess(at(b), [&b] { b.device.takeCartridge(); });
                 }});
        }
        // Lost SRAM writes can only hurt a load, and they last for the whole transfer instead of
        // striking at one access. A save therefore meets 6 faults and a load 7.
        if (transfer == Transfer::Load)
            faults.push_back({"SRAM writes lost",
                              [](SramBench& b) { b.cart().faults().sramWritesLost = true; }});

        for (const auto& [name, arm] : faults) {
            SCOPED_TRACE(name + (transfer == Transfer::Save ? " (save)" : " (load)"));
            // A struck bench stays unplugged or without its cartridge, so no two faults share one.
            const std::unique_ptr<SramBench> bench = ready();
            arm(*bench);
            ++injected;
            const TransferOutcome outcome = run(*bench, transfer);
            const QStringList status = bench->status();
            // All conditions must hold together: an error line does not excuse a success line
            // beside it, nor a link that is still running.
            const bool ok = outcome != TransferOutcome::Transferred && idle(*bench) &&
                            !anyLine(status, " SRAM transferred from ") &&
                            (anyLine(status, "ERROR") || anyLine(status, "Error"));
            // EXPECT lets the sweep go on after a failure, so the tally covers all the faults.
            EXPECT_TRUE(ok) << "outcome " << int(outcome) << "\n"
                            << status.join('\n').toStdString();
            survived += ok;
        }
    }
    std::printf("[ FAULTS   ] SRAM %s: %d injected, %d survived\n",
                transfer == Transfer::Save ? "save" : "load", injected, survived);
}

TEST_P(SramFaultSweep, AnalysisStruckByAFaultEndsIdle) {
    const std::unique_ptr<SramBench> clean = ready();
    // ready() has already analysed once, so this counts a repeated analysis, the same kind that is
    // struck in the loop below.
    const std::uint64_t start = clean->device.accessCount();
    clean->analyse();
    const std::uint64_t accesses = clean->device.accessCount() - start;
    for (const int percent : {1, 25, 50, 75, 99}) {
        for (const bool pull : {false, true}) {
            SCOPED_TRACE((pull ? "pulled at " : "unplugged at ") + std::to_string(percent) + "%");
            const std::unique_ptr<SramBench> bench = ready();
            bench->device.atAccess(bench->device.accessCount() + accesses * percent / 100 + 1,
                                   [&, pull] {
                                       if (pull)
                                           bench->device.takeCartridge();
                                       else
                                           bench->device.unplug();
                                   });
            bench->analyse();
            EXPECT_TRUE(idle(*bench));
            EXPECT_FALSE(bench->status().isEmpty()) << "the analysis ended without a word";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, SramFaultSweep, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Spp" : "Epp"; });
