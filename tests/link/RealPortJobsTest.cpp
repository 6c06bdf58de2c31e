// The link's jobs over the real port backend, through the simulated libieee1284 to the simulated
// X-Changer, in both transfer modes: finding the device and the chips, whole-chip flashes read
// back, SRAM saves and loads, and what happens when nothing answers or the device goes away.
#include "DenseRom.h"
#include "JobLines.h"
#include "RealPortLink.h"
#include "link/ConsoleLink.h"
#include "sram/SramManager.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <numeric>

using namespace talvik;
using namespace talvik::link;
using sim::CartKind;
using talvik::link::test::AccessTrace;
using talvik::link::test::offsetOf;
using talvik::link::test::RealPortLink;
using talvik::link::test::takeTotalsLine;
using talvik::link::test::writeDenseRom;

namespace {

struct Chip {
    CartKind kind;
    FlashType type;
    std::uint16_t banks;
};
void PrintTo(const Chip& chip, std::ostream* os) {
    *os << int(chip.type) << " MBit";
}

constexpr Chip kChips[] = {
    {CartKind::Flash4M, 4, 32}, {CartKind::Flash16M, 16, 128}, {CartKind::Flash64M, 64, 512}};

// EPP through a device that answers EPP cycles, or SPP through one that does not.
class BothModes : public ::testing::TestWithParam<bool> {
protected:
    bool spp() const { return GetParam(); }
    TransferMode mode() const { return spp() ? TransferMode::Spp : TransferMode::Epp; }
    std::unique_ptr<RealPortLink> found(CartKind kind) {
        auto r = std::make_unique<RealPortLink>();
        r->insert(kind);
        r->device.setEppCapable(!spp());
        r->start();
        r->link->scanTick();
        EXPECT_TRUE(r->link->enabled());
        r->log.clear();
        return r;
    }
    QTemporaryDir dir;
};

std::string modeName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Spp" : "Epp";
}

QByteArray bytesOf(const std::vector<std::uint8_t>& v, int from, int length) {
    return QByteArray(reinterpret_cast<const char*>(v.data()) + from, length);
}

// File dialogs answered with one fixed file.
class ChosenFile final : public FileDialogPort {
public:
    explicit ChosenFile(QString path) : m_path(std::move(path)) {}
    std::optional<QString> openFile(const FileDialogRequest&) override { return m_path; }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return m_path; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }

private:
    QString m_path;
};

}  // namespace

TEST_P(BothModes, FindsTheXChangerAndEveryChip) {
    for (const Chip& chip : kChips) {
        RealPortLink r;
        r.insert(chip.kind);
        r.device.setEppCapable(!spp());
        r.start();
        r.link->scanTick();
        ASSERT_TRUE(r.link->enabled()) << int(chip.type);
        EXPECT_EQ(r.link->mode(), mode());
        EXPECT_EQ(r.link->panel().portLabel, spp() ? "$0378/SPP" : "$0378/EPP");
        EXPECT_EQ(r.link->flashType(), chip.type);
        EXPECT_EQ(r.link->bankCount(), chip.banks);
        EXPECT_EQ(r.messagesLogged(),
                  (QStringList{spp() ? "X-Changer detected at $0378. Using SPP-mode."
                                     : "X-Changer detected at $0378. Using EPP-mode.",
                               "X-Changer enabled.",
                               QStringLiteral("%1 MBit catridge inserted.").arg(chip.type)}));
        EXPECT_EQ(r.backend->unansweredTransfers() > 0, spp())
            << "only the EPP probe of an SPP-only device goes unanswered";
    }
}

// Each chip in each mode on its own, so that the six jobs run side by side. The 64 MBit chip in
// SPP mode, eight minutes of the device's time as a whole, is flashed by a job of its first 64
// banks and has its last block of eight banks written as well, which takes the highest address
// bits through the same cycles.
class WholeChip : public ::testing::TestWithParam<std::tuple<bool, Chip>> {};

TEST_P(WholeChip, FlashedAndReadBack) {
    const auto [spp, chip] = GetParam();
    RealPortLink r;
    r.insert(chip.kind);
    r.device.setEppCapable(!spp);
    r.start();
    r.link->scanTick();
    ASSERT_EQ(r.link->flashType(), chip.type);
    const bool shortened = spp && chip.type == 64;
    const int jobBanks = shortened ? 64 : chip.banks;
    QTemporaryDir dir;
    const QString path = writeDenseRom(dir, QStringLiteral("whole.gb"), jobBanks * 16384);
    r.log.clear();
    ASSERT_EQ(r.job->flashRomFile(path), FlashOutcome::Flashed)
        << r.messagesLogged().join('\n').toStdString();
    QByteArray image = talvik::test::readFile(path);
    QStringList lines = r.messagesLogged();
    EXPECT_FALSE(takeTotalsLine(lines, jobBanks * 16384, false).isEmpty())
        << "the real backend's clock is the program's own";

    std::vector<int> banks(jobBanks);
    std::iota(banks.begin(), banks.end(), 0);
    if (shortened) {
        for (int bank = chip.banks - 8; bank < chip.banks; ++bank) {
            for (int i = 0; i < 16384; ++i) r.link->buffer().bytes[i] = std::uint8_t(i * 7 + bank);
            image +=
                QByteArray(reinterpret_cast<const char*>(r.link->buffer().bytes.data()), 16384);
            ASSERT_EQ(r.job->writer().writeFlashBank(static_cast<std::uint16_t>(bank)),
                      BankResult::Ok);
            banks.push_back(bank);
        }
    }
    QByteArray back;
    QByteArray onChip;
    for (const int bank : banks) {
        r.link->readBank(static_cast<std::uint16_t>(bank));
        back += QByteArray(reinterpret_cast<const char*>(r.link->buffer().bytes.data()), 16384);
        onChip += r.flash(bank * 16384, 16384);
    }
    EXPECT_TRUE(onChip == image);
    EXPECT_TRUE(back == image);
    if (!spp) EXPECT_EQ(r.backend->unansweredTransfers(), 0u);
    EXPECT_FALSE(r.backend->portFailure());
}

INSTANTIATE_TEST_SUITE_P(RealPort, WholeChip,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kChips)),
                         [](const auto& info) {
                             return std::to_string(std::get<1>(info.param).type) + "MBit" +
                                    (std::get<0>(info.param) ? "Spp" : "Epp");
                         });

TEST_P(BothModes, SramIsSavedAndLoaded) {
    QByteArray original(131072, '\0');
    for (int i = 0; i < original.size(); ++i) original[i] = char(i * 7 + (i >> 13));
    const std::unique_ptr<RealPortLink> r = found(CartKind::Camera);
    r->device.cartridge().sramBytes().assign(original.begin(), original.end());
    r->app.programDir = dir.path() + QLatin1Char('/');

    const QString saved = dir.filePath(QStringLiteral("camera.sav"));
    ChosenFile saveTo(saved);
    sram::SramManager saving(sram::SramEnvironment{*r->link, r->app, r->settings, r->pump}, r->log,
                             saveTo);
    saving.reanalyseCart();
    ASSERT_EQ(saving.saveMarked(1), sram::TransferOutcome::Transferred);
    EXPECT_TRUE(talvik::test::readFile(saved) == original);

    QByteArray replacement = original;
    std::reverse(replacement.begin(), replacement.end());
    const QString loaded = dir.filePath(QStringLiteral("other.sav"));
    talvik::test::writeFile(loaded, replacement);
    ChosenFile loadFrom(loaded);
    sram::SramManager loading(sram::SramEnvironment{*r->link, r->app, r->settings, r->pump}, r->log,
                              loadFrom);
    loading.reanalyseCart();
    ASSERT_EQ(loading.loadMarked(1), sram::TransferOutcome::Transferred);
    EXPECT_TRUE(bytesOf(r->device.cartridge().sram(), 0, 131072) == replacement);
    QStringList lines = r->messagesLogged();
    for (const char* job : {"SRAM save job", "SRAM load job"})
        EXPECT_FALSE(takeTotalsLine(lines, 131072, false, job).isEmpty())
            << job << ": the real backend's clock is the program's own\n"
            << lines.join('\n').toStdString();
}

// The device unplugged, or the port gone, half way through reading a save: no file, no success,
// the reason told, and the link found again once the device or the port is back.
TEST_P(BothModes, SramSaveCutShortByAPullIsNoSave) {
    struct Pull {
        const char* name;
        std::function<void(RealPortLink&)> pull;
        std::function<void(RealPortLink&)> mend;
        bool portGone;
    };
    const std::vector<Pull> pulls = {
        {"unplugged", [](RealPortLink& r) { r.device.unplug(); },
         [](RealPortLink& r) { r.device.plugIn(); }, false},
        {"port gone", [](RealPortLink& r) { r.library.vanish(ENODEV); },
         [](RealPortLink& r) { r.library.reappear(); }, true},
    };
    for (const Pull& p : pulls) {
        SCOPED_TRACE(p.name);
        const std::unique_ptr<RealPortLink> r = found(CartKind::Camera);
        r->app.programDir = dir.path() + QLatin1Char('/');
        const QString saved = dir.filePath(QStringLiteral("cut.sav"));
        ChosenFile saveTo(saved);
        sram::SramManager manager(sram::SramEnvironment{*r->link, r->app, r->settings, r->pump},
                                  r->log, saveTo);
        manager.reanalyseCart();
        ASSERT_TRUE(manager.contents().valid);
        r->log.clear();
        // Half of the 16 banks of 8 KB, each byte one access in EPP mode and six in SPP mode.
        r->device.atAccess(r->device.accessCount() + (spp() ? 6 : 1) * 8 * 8192,
                           [&] { p.pull(*r); });
        EXPECT_EQ(manager.saveMarked(1), sram::TransferOutcome::LinkLost);
        EXPECT_FALSE(QFileInfo::exists(saved));
        const QStringList lines = r->messagesLogged();
        // Unanswered EPP cycles tell a device gone; SPP's floating lines only a device or a
        // cartridge gone.
        const QString said =
            p.portGone
                ? "^ERROR: The parallel port /dev/parport0 failed: .* \\(No such device\\)\\. "
                  "Transfer stopped\\.$"
            : spp() ? "^ERROR: The cart or the X-Changer stopped answering\\. Transfer stopped\\.$"
                    : "^ERROR: The X-Changer stopped answering\\. Transfer stopped\\.$";
        EXPECT_EQ(lines.filter(QRegularExpression(said)).size(), 1)
            << lines.join('\n').toStdString();
        EXPECT_EQ(lines.filter(" SRAM transferred from ").size(), 0);
        EXPECT_TRUE(r->app.pollingAllowed);
        EXPECT_EQ(r->link->found(), spp() && !p.portGone)
            << "a device known gone is searched afresh";

        r->link->scanTick();
        EXPECT_FALSE(r->link->enabled());
        EXPECT_EQ(r->messagesLogged().filter("failed:").size(), p.portGone ? 1 : 0)
            << "the failure is told once";
        p.mend(*r);
        r->device.advanceUs(2'000'000);
        r->link->scanTick();
        EXPECT_TRUE(r->link->enabled()) << r->messagesLogged().join('\n').toStdString();
    }
}

// Strikes once, as the job's bank `bank` (from 0) begins.
struct AtBank final : CartPanelObserver {
    AtBank(int bank, std::function<void()> strike) : m_bank(bank), m_strike(std::move(strike)) {}
    void cartPanelChanged(const CartPanel& panel) override {
        if (!panel.gaugeHintShown || panel.gaugePosition != m_bank + 1 || !m_strike) return;
        m_strike();
        m_strike = nullptr;
    }

private:
    int m_bank;
    std::function<void()> m_strike;
};

// Pulled as the job begins (the 16 MBit chip erase, or its sector erase when only what changed
// is written; the first block erase), as bank 2 of 4 begins, and in the middle of bank 2, of a
// whole flash and of one that writes only what changed. In EPP mode the unanswered transfers
// tell at once and the waits end; in SPP mode the floating lines fail the bank at the first wait
// that no chip could take so long for, at the status they show, or at its verification. Neither
// hangs nor claims success.
TEST_P(BothModes, DeviceUnpluggedMidJobEndsTheJobWithinSeconds) {
    struct Moment {
        const char* name;
        int bank;  // from 0
        std::uint64_t accessesIn;
        bool onlyChanged;
    };
    const QString path = writeDenseRom(dir, QStringLiteral("four.gb"), 4 * 16384);
    for (const Chip& chip : kChips) {
        for (const Moment& moment :
             {Moment{"as the job begins", 0, 0, false}, Moment{"as bank 2 begins", 1, 0, false},
              Moment{"in the middle of bank 2", 1, 5000, false},
              Moment{"as a job of what changed begins", 0, 0, true},
              Moment{"as its bank 2 begins", 1, 0, true},
              Moment{"in the middle of its bank 2", 1, 5000, true}}) {
            SCOPED_TRACE(std::to_string(chip.type) + " MBit, " + moment.name);
            const std::unique_ptr<RealPortLink> r = found(chip.kind);
            r->settings.WriteOnlyChanged = moment.onlyChanged;
            std::uint64_t pulledAtUs = 0;
            QElapsedTimer sincePull;
            const auto pull = [&] {
                r->device.unplug();
                pulledAtUs = r->device.nowUs();
                sincePull.start();
            };
            AtBank strike(moment.bank, [&] {
                if (moment.accessesIn == 0)
                    pull();
                else
                    r->device.atAccess(r->device.accessCount() + moment.accessesIn, pull);
            });
            r->link->setPanelObserver(&strike);
            const FlashOutcome outcome = r->job->flashRomFile(path);
            ASSERT_NE(pulledAtUs, 0u);
            // The longest wait a pull can meet is the 2 s a half page of the 16 MBit chip gets.
            EXPECT_LT(r->device.nowUs() - pulledAtUs, spp() ? 2'500'000u : 250'000u)
                << "microseconds of the device's time after the pull";
            EXPECT_LT(sincePull.elapsed(), 5000) << "milliseconds after the pull";
            const QStringList lines = r->messagesLogged();
            EXPECT_FALSE(lines.contains("MultiROM flashed OK"));
            EXPECT_FALSE(r->link->flashRunning());
            EXPECT_FALSE(r->link->scanRunning());
            const int failedBank = moment.bank + 1;
            if (spp()) {
                // What the writer saw of floating lines: a page reading back as 0xFF, a chip that
                // never reports ready, a sector erase, a block erase or a write buffer that ends
                // in a bad status.
                const bool sectorErase = chip.type == 16 && moment.onlyChanged && moment.bank == 0;
                const QString said = chip.type == 4 ? "verify mismatch at 0x"
                                     : sectorErase
                                         ? "the chip reported a program failure (status bit 4)"
                                     : chip.type == 16  ? "time-out: the chip did not report ready"
                                     : moment.bank == 0 ? "the block erase failed"
                                                        : "chip not ready";
                EXPECT_EQ(outcome, FlashOutcome::WriteError);
                EXPECT_EQ(
                    lines
                        .filter(QRegularExpression(
                            QStringLiteral("^EEPROM write Error at bank %1: ").arg(failedBank) +
                            QRegularExpression::escape(said)))
                        .size(),
                    1)
                    << lines.join('\n').toStdString();
            } else {
                EXPECT_EQ(outcome, FlashOutcome::LinkLost);
                EXPECT_TRUE(lines.contains(
                    QStringLiteral("FLASH ERROR: The X-Changer stopped answering at bank %1.")
                        .arg(failedBank)))
                    << lines.join('\n').toStdString();
                EXPECT_FALSE(r->link->found())
                    << "back to not found: the next tick searches afresh";
                EXPECT_TRUE(lines.contains("X-Changer disabled."));
            }
            r->device.plugIn();
            r->link->scanTick();
            EXPECT_TRUE(r->link->enabled()) << "plugged in again, it is found again";
            EXPECT_EQ(r->link->mode(), mode());
        }
    }
}

TEST_P(BothModes, PortVanishingMidJobEndsTheJobAndForgetsTheDevice) {
    const QString path = writeDenseRom(dir, QStringLiteral("four.gb"), 4 * 16384);
    for (const int error : {ENODEV, EIO}) {
        const std::unique_ptr<RealPortLink> r = found(CartKind::Flash64M);
        AtBank pull(1, [&] { r->library.vanish(error); });
        r->link->setPanelObserver(&pull);
        EXPECT_EQ(r->job->flashRomFile(path), FlashOutcome::LinkLost);
        // Writes cannot fail where the library can see it; from the first call that shows the
        // loss on, the port is only released and closed.
        ASSERT_TRUE(r->library.failureShownAt());
        EXPECT_EQ(r->library.calls() - *r->library.failureShownAt(), 2u);
        const QStringList lines = r->messagesLogged();
        EXPECT_EQ(lines
                      .filter(QRegularExpression(
                          "^FLASH ERROR: The parallel port /dev/parport0 failed: .* \\(" +
                          QString::fromLocal8Bit(std::strerror(error)) + "\\) at bank 2\\.$"))
                      .size(),
                  1)
            << lines.join('\n').toStdString();
        EXPECT_FALSE(lines.contains("MultiROM flashed OK"));
        EXPECT_FALSE(r->link->found());
        EXPECT_FALSE(r->link->enabled());
        EXPECT_FALSE(r->backend->portFailure()) << "dealt with by the job";

        // Still gone at the next tick: the port is tried afresh, found missing, said once.
        r->log.clear();
        r->link->scanTick();
        r->link->scanTick();
        EXPECT_FALSE(r->link->enabled());
        EXPECT_EQ(r->messagesLogged().filter("WARNING: Cannot open the parallel port").size(), 1)
            << r->messagesLogged().join('\n').toStdString();
    }
}

TEST_P(BothModes, PortVanishingBetweenJobsIsSaidOnceAndTheDeviceForgotten) {
    const std::unique_ptr<RealPortLink> r = found(CartKind::Flash16M);
    r->library.vanish(ENODEV);
    r->link->scanTick();
    EXPECT_FALSE(r->link->found());
    EXPECT_FALSE(r->link->enabled());
    EXPECT_EQ(r->link->flashType(), 0);
    r->link->scanTick();
    const QStringList lines = r->messagesLogged();
    EXPECT_EQ(lines
                  .filter(QRegularExpression("^ERROR: The parallel port /dev/parport0 failed: "
                                             ".*\\(No such device\\)\\.$"))
                  .size(),
              1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines
                  .filter("WARNING: Cannot open the parallel port /dev/parport0 at $0378: the "
                          "device is missing.")
                  .size(),
              1)
        << "tried afresh, still missing, said once";
    EXPECT_TRUE(lines.contains("X-Changer disabled."));

    r->library.reappear();
    r->log.clear();
    r->device.advanceUs(2'000'000);
    r->link->scanTick();
    EXPECT_TRUE(r->link->enabled()) << "the port, back again, is opened afresh";
    EXPECT_EQ(r->link->flashType(), 16);
    EXPECT_EQ(r->messagesLogged().filter("ERROR").size(), 0);
}

// Bank 1 of each chip (no erase to wait for): page loads, half-page loads and buffer writes, the
// whole-bank verification, then a bank read and an SRAM bank read and written. In SPP mode the
// 4 MBit chip shows what there is to see: every cycle is a call of its own.
TEST_P(BothModes, RunsOfTransfersKeepEveryAccessInFewerCalls) {
    for (const Chip& chip : kChips) {
        if (spp() && chip.type != 4) continue;
        SCOPED_TRACE(int(chip.type));
        const std::unique_ptr<RealPortLink> r = found(chip.kind);
        for (int i = 0; i < 16384; ++i) r->link->buffer().bytes[i] = std::uint8_t(i * 13 + 5);
        AccessTrace trace;
        r->io->setTrace(&trace);
        r->lines.recording = true;
        const std::uint64_t atStart = r->library.calls();
        ASSERT_EQ(r->job->writer().writeFlashBank(1), BankResult::Ok);
        const std::uint64_t writeCalls = r->library.calls() - atStart;
        const std::uint64_t writeAccesses = trace.accesses.size();
        r->link->readBank(1);
        const std::uint64_t readCalls = r->library.calls() - atStart - writeCalls;
        const std::uint64_t readAccesses = trace.accesses.size() - writeAccesses;
        sram::SramAccess(*r->link).readSramBank(2);
        sram::SramAccess(*r->link).writeSramBank(2);
        r->io->setTrace(nullptr);
        const std::uint64_t callsMade = r->library.calls() - atStart;

        // The status register is the driver's after each EPP byte, and it cannot be written
        // through the library; everything else reaches the device exactly as the link traced it.
        const auto withoutStatus = [this](std::vector<std::uint32_t> accesses) {
            std::erase_if(accesses, [this](std::uint32_t code) {
                return offsetOf(code) == 1 && (!spp() || (code & 0x10000u));
            });
            return accesses;
        };
        const std::vector<std::uint32_t> seen = withoutStatus(r->lines.accesses);
        const std::vector<std::uint32_t> traced = withoutStatus(trace.accesses);
        ASSERT_GT(seen.size(), 32768u);
        EXPECT_TRUE(seen == traced)
            << seen.size() << " accesses reached the device, " << traced.size() << " were traced";
        if (spp()) {
            EXPECT_EQ(callsMade, traced.size()) << "SPP cycles are single accesses";
            continue;
        }
        // A bank read: the bank chosen (two cartridge writes of 17 accesses), then 64 pages of 16
        // register accesses and a run of 256 bytes, which is one call.
        EXPECT_EQ(readAccesses, 2u * 17 + 64u * (16 + 256));
        EXPECT_EQ(readCalls, 2u * 17 + 64u * (16 + 1));
        // Writing: the 16384 bytes go out in runs of 256 (4 MBit pages), 128 (16 MBit half pages)
        // or 33 (64 MBit buffers with their confirm); the whole-bank verification of the 4 and
        // 64 MBit writers reads 64 runs. Checks that stop at the first difference stay single.
        const std::uint64_t runs = chip.type == 4 ? 64 : chip.type == 16 ? 128 : 512;
        const std::uint64_t runBytes = chip.type == 64 ? 16384 + 512 : 16384;
        const std::uint64_t verifySaved = chip.type == 16 ? 0 : 64 * 255;
        EXPECT_EQ(writeCalls, writeAccesses - runBytes + runs - verifySaved);
    }
}

INSTANTIATE_TEST_SUITE_P(RealPort, BothModes, ::testing::Bool(), modeName);

// The command line's cart command with nothing on the port: found absent at once, and said.
TEST(NothingAttached, TheSearchEndsAtOnceAndSaysSo) {
    struct Case {
        const char* name;
        std::function<void(RealPortLink&)> arrange;
        QString said;
    };
    const QString nowhere =
        QStringLiteral("talvik-cli: no X-Changer found at $0378 (EPP and SPP tried)\n");
    for (const Case& c :
         {Case{"unplugged", [](RealPortLink& r) { r.device.unplug(); }, nowhere},
          Case{"switched off with a cartridge in",
               [](RealPortLink& r) {
                   r.insert(CartKind::Flash64M);
                   r.device.unplug();
               },
               nowhere},
          Case{"no parallel port",
               [](RealPortLink& r) { r.library.setListing(sim::SimulatedIeee1284::Listing::None); },
               QStringLiteral(
                   "talvik-cli: no X-Changer found: this machine has no parallel port\n")},
          Case{"no usable /dev/parport",
               [](RealPortLink& r) {
                   r.library.setListing(sim::SimulatedIeee1284::Listing::RawAccessOnly);
               },
               nowhere}}) {
        SCOPED_TRACE(c.name);
        RealPortLink r;
        c.arrange(r);
        QString err;
        QTextStream stream(&err);
        QElapsedTimer wall;
        wall.start();
        ConsoleLink console(stream, r.library);
        QStringList args{QStringLiteral("--port"), QStringLiteral("auto")};
        ASSERT_TRUE(console.open(args));
        EXPECT_FALSE(console.requireXChanger());
        EXPECT_TRUE(console.finish());
        EXPECT_LT(wall.elapsed(), 2000);
        stream.flush();
        EXPECT_TRUE(err.endsWith(c.said)) << err.toStdString();
        EXPECT_TRUE(err.contains("X-Changer disabled.")) << err.toStdString();
    }
}
