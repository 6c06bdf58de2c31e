/*
 * Runs one flash job from the first checks to the closing log lines. A ROM file or a built
 * MultiROM image ends up in flashImage, which checks link and image, marks the link busy, has the
 * save keeper survey and keep the saves, lets runBanks send the banks in order through the
 * erase-unit writer, and then has the saves restored or set aside. Events are served while a job
 * runs, so the link's running flags keep out a second job, and the shared abort flag is how a
 * running one is stopped. Panel, log and totals are updated along the way, and each way out is
 * reported as a FlashOutcome.
 */
#include "link/FlashJob.h"

#include "app/AppState.h"
#include "app/Log.h"
#include "app/MessageBoxPort.h"
#include "app/PlainFileRead.h"
#include "app/Settings.h"
#include "library/GbHeader.h"
#include "library/Strip.h"
#include "link/BankFailureText.h"
#include "link/JobTotals.h"
#include "link/XChangerLink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

namespace talvik::link {

namespace {

// 16384 bytes: the 64 pages of 256 bytes that the chip writers loop over. Progress, rate and
// totals all count in this unit.
constexpr int kBankBytes = BankBuffer::kBankBytes;

// With no separator both searches give -1, so the cut lands at 0 and the whole text is the name.
// With "C:\roms/a.gb" the later separator is at 7, and the name is "a.gb"; a path that ends in a
// separator gives an empty name.
QString fileNameOf(const QString& path) {
    // Either separator, so that a path typed in the old style still names its file.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

}  // namespace

// m_units is built on m_writer, so m_writer has to stay declared before it in the class: members
// are initialised in the order of their declaration, not of this list.
FlashJob::FlashJob(XChangerLink& link, MessageBoxPort& messages)
    : m_link(link), m_messages(messages), m_writer(link), m_units(link, m_writer) {}

// The log line goes out first, so it is already there while the dialog waits for its answer.
void FlashJob::refuse(const QString& logLine, const QString& dialogText) {
    m_link.log().append(logLine);
    m_messages.show(QStringLiteral("Error"), dialogText, MessageIcon::Error, MessageButtons::Ok);
}

bool FlashJob::linkReady() {
    bool failed = false;
    auto fail = [&](const char* logLine, const char* dialogText) {
        refuse(QString::fromLatin1(logLine), QString::fromLatin1(dialogText));
        failed = true;
    };
    if (m_link.flashRunning()) fail("FLASH ERROR: X-Changer busy.", "ERROR: X-Changer busy.");
    if (!m_link.enabled())
        fail("FLASH ERROR: X-Changer not enabled.", "ERROR: X-Changet not enabled.");
    // The chip is looked at only on an idle, enabled link, so "No Flashcart" is never told on top
    // of the other two.
    if (failed) return false;
    if (m_link.flashType() == FlashType::None)
        fail("FLASH ERROR: No Flashcart inserted.", "ERROR: No Flashcart inserted.");
    return !failed;
}

// On success *length holds the bytes to flash, which runBanks turns into banks. It comes from the
// bank count StripBanks gives, not from image.size(), so the two can differ.
bool FlashJob::checkImage(const QByteArray& image, std::int64_t* length) {
    const library::TGbHeader header = library::DecodeHeader(image.left(library::kHeaderWindowSize));
    if (image.size() < library::kMinRomFileSize || !library::LogoMatches(header)) {
        refuse(QStringLiteral("FLASH ERROR: This is not a valid GB-File."),
               QStringLiteral("ERROR: This is not a valid GB-File."));
        return false;
    }
    *length = static_cast<std::int64_t>(library::StripBanks(image.constData(), image.size())) *
              library::kBankSize;
    // A length equal to the chip's size still fits.
    if (*length > chipBytes(m_link.flashType())) {
        refuse(QStringLiteral("FLASH ERROR: ROM doesn't fit on cart"),
               QStringLiteral("ERROR: ROM doesn't fit."));
        return false;
    }
    return true;
}

// Gives, for example, "Compared 16 sectors of 128 KB with the cartridge: 3 written, 13 unchanged."
void FlashJob::logUnitCounts() {
    const UnitCounts& counts = m_units.counts();
    m_link.log().append(QStringLiteral("Compared ") + QString::number(counts.compared) +
                        QLatin1Char(' ') + m_units.unitName() +
                        QStringLiteral(" with the cartridge: ") + QString::number(counts.written) +
                        QStringLiteral(" written, ") + QString::number(counts.skipped) +
                        QStringLiteral(" unchanged."));
}

// Called before bank `bank` is written, so `bank` is also the number of banks done. With 32 of 128
// banks done after 8000 ms: 25 %, gauge at 33, 32 * 16384 * 1000 / 8000 = 65536 bytes per second,
// and 96 banks left make 24 seconds.
void FlashJob::showProgress(int bank, int banks, std::uint32_t startMs) {
    const int percent = bank * 100 / banks;
    // The difference is taken modulo 2^32, so it stays right when the millisecond count wraps
    // during a job.
    const auto elapsed = static_cast<std::int32_t>(m_link.io().nowMs() - startMs);
    m_link.updatePanel([&](CartPanel& panel) {
        panel.units = m_units.onlyChanged() ? std::optional(m_units.counts()) : std::nullopt;
        panel.gaugePosition = bank + 1;
        panel.gaugeCaption = QString::number(percent) + QStringLiteral(" %");
        panel.windowTitle = QStringLiteral("Flashing ... ") + QString::number(percent) +
                            QStringLiteral(" %") + QStringLiteral(" - TALVIK");
        // Before the first bank is done, or while the clock has not moved, there is no rate to
        // divide by; -1 in both fields stands for "not known".
        if (bank > 0 && elapsed > 0) {
            panel.bytesPerSecond = double(bank) * kBankBytes * 1000.0 / elapsed;
            panel.secondsLeft = int(double(banks - bank) * kBankBytes / panel.bytesPerSecond + 0.5);
        } else {
            panel.bytesPerSecond = -1.0;
            panel.secondsLeft = -1;
        }
    });
}

// Needs a length of at least one bank: the loop runs its body before its first test, and the
// percentages divide by the bank count.
FlashOutcome FlashJob::runBanks(const QString& name, const QByteArray& image, std::int64_t length) {
    Log& log = m_link.log();
    AppState& app = m_link.app();
    FlashOutcome outcome = FlashOutcome::Flashed;

    const int banks = static_cast<int>(length / kBankBytes);
    log.append(QString());
    log.append(QStringLiteral("Flashing \"") + name + QStringLiteral("\" : ") +
               QString::number(length) + QStringLiteral(" bytes (") + QString::number(banks) +
               QStringLiteral(" banks)"));
    if (const QString& dir = m_link.panel().virtualCartridge; !dir.isEmpty())
        log.append(QStringLiteral("This is the virtual cartridge in ") +
                   QDir::toNativeSeparators(dir) + QStringLiteral(", not one in an X-Changer."));
    m_link.updatePanel([banks](CartPanel& panel) {
        // One more than the banks, because showProgress sets bank + 1: the last bank is written
        // with the gauge one step short, and only the success branch fills it.
        panel.gaugeMaximum = banks + 1;
        panel.statusLabel = QStringLiteral("Flashing ...");
    });

    // The length to flash counts a partial 32 KB unit as a whole one; what lies past the end of
    // the image is flashed as erased flash.
    m_units.start(image, banks, m_link.settings().WriteOnlyChanged);
    PortIo& io = m_link.io();
    const std::uint32_t startMs = io.nowMs();
    QElapsedTimer wall;
    wall.start();
    m_totals.banksPlanned = banks;
    io.markAnswering();
    BankResult result = BankResult::Ok;
    std::optional<QString> lost;
    int i = 0;
    do {
        showProgress(i, banks, startMs);
        // Whatever the window's pump skips inside the writers, it runs here: an abort asked
        // for during a bank is seen before the next one.
        m_link.io().pumpEventsNow();
        result = m_units.writeBank(static_cast<std::uint16_t>(i));
        // Asked after every bank, since a lost device can show up as any bank result; the loop and
        // the report below both let it outrank that result.
        lost = io.whyDeviceLost();
        // Counted up before the loop's test, so after the loop i is the number, from 1, of the
        // last bank tried. If the sixth bank fails, i is 6 while m_totals.banks is 5.
        ++i;
        if (result == BankResult::Ok && !lost) ++m_totals.banks;
    } while (i <= banks - 1 && result == BankResult::Ok && !lost && !app.abortRequested);
    // Once a bank has gone out, a job that stops leaves part of the new image over the old.
    const bool stopped = lost || app.abortRequested || result != BankResult::Ok;
    // A complete run clears the mark, even one left by an earlier job that stopped.
    m_link.updatePanel([&](CartPanel& panel) {
        panel.cartIncomplete = stopped && (panel.cartIncomplete || i > 0);
    });
    m_totals.bytes = std::int64_t{m_totals.banks} * kBankBytes;
    // Taken from a timer of its own, because the port's clock may be a simulated one.
    m_totals.seconds = wall.elapsed() / 1000.0;
    if (io.clockIsVirtual())
        m_totals.virtualSeconds = static_cast<std::int32_t>(io.nowMs() - startMs) / 1000.0;
    if (m_units.onlyChanged()) {
        // showProgress ran before the last bank, so its counts lack that bank; this brings the
        // panel up to date.
        m_link.updatePanel([&](CartPanel& panel) { panel.units = m_units.counts(); });
        logUnitCounts();
    }

    if (lost) {
        // Not the bank's fault, and no abort to report: the device is gone.
        QString why = *lost;
        // The reason follows "FLASH ERROR: " and so gets a capital. It must hold at least one
        // character for this index.
        why[0] = why[0].toUpper();
        m_link.updatePanel(
            [](CartPanel& panel) { panel.statusLabel = QStringLiteral("Write Error"); });
        log.append(QStringLiteral("FLASH ERROR: ") + why + QStringLiteral(" at bank ") +
                   QString::number(i) + QStringLiteral("."));
        // The flag lives in AppState and runBanks does not clear it at its start: left set, it
        // would end the next job after a single bank. The two branches below the abort are reached
        // only with it clear.
        app.abortRequested = false;
        m_failedBank = i;
        outcome = FlashOutcome::LinkLost;
    } else if (app.abortRequested) {
        m_link.updatePanel(
            [](CartPanel& panel) { panel.statusLabel = QStringLiteral("Abort by user"); });
        log.append(QStringLiteral("Flash-process aborted by user."));
        app.abortRequested = false;
        outcome = FlashOutcome::Aborted;
    } else if (result == BankResult::Ok) {
        // Here i equals the bank count, so the caption is 100 % and the gauge stands at its
        // maximum, for example 129 for 128 banks.
        m_link.updatePanel([&](CartPanel& panel) {
            panel.gaugeCaption = QString::number(i * 100 / banks) + QStringLiteral(" %");
            panel.gaugePosition = i + 1;
            panel.statusLabel = QStringLiteral("MultiROM flashed OK");
            panel.secondsLeft = 0;
        });
        log.append(QStringLiteral("MultiROM flashed OK"));
        outcome = FlashOutcome::Flashed;
    } else {
        m_link.updatePanel(
            [](CartPanel& panel) { panel.statusLabel = QStringLiteral("Write Error"); });
        // m_units writes through this same m_writer, so the mismatch address it holds belongs to
        // the bank that failed.
        log.append(QStringLiteral("EEPROM write Error at bank ") + QString::number(i) +
                   QStringLiteral(": ") +
                   bankFailureText(result, m_link.flashType(), m_writer.mismatchAddress()));
        m_failedBank = i;
        outcome = FlashOutcome::WriteError;
    }
    // Every end gets its totals line, a stopped job with the banks it finished.
    logTotals();
    return outcome;
}

void FlashJob::logTotals() {
    m_link.log().append(jobTotalsText(QStringLiteral("Flash job"), m_totals.seconds, m_totals.bytes,
                                      m_totals.virtualSeconds));
}

QString flashOutcomeName(FlashOutcome outcome) {
    switch (outcome) {
        case FlashOutcome::Refused:
            return QStringLiteral("refused");
        case FlashOutcome::Flashed:
            return QStringLiteral("flashed");
        case FlashOutcome::Aborted:
            return QStringLiteral("aborted");
        case FlashOutcome::WriteError:
            return QStringLiteral("writeError");
        case FlashOutcome::FileError:
            return QStringLiteral("fileError");
        case FlashOutcome::LinkLost:
            return QStringLiteral("linkLost");
        case FlashOutcome::Cancelled:
            return QStringLiteral("cancelled");
        case FlashOutcome::SavesNotWritten:
            return QStringLiteral("savesNotWritten");
    }
    // The switch has no default, so a compiler can warn about an outcome added without a name;
    // this line is for values outside the enumeration.
    return QStringLiteral("unknown");
}

// Sets *outcome only when it returns false. Without a keeper there is no survey to ask about, so
// the question is skipped whatever m_askBeforeOverwrite says.
bool FlashJob::prepareOverwrite(const QByteArray& image, FlashOutcome* outcome) {
    if (!m_saves) return true;
    // Done even when nothing is asked, because keep() works on what the survey found.
    const CartSurvey survey = m_saves->survey(image);
    if (m_askBeforeOverwrite && survey.holdsSomething &&
        m_messages.show(QStringLiteral("TALVIK"),
                        survey.description + QStringLiteral("\n\nFlash over it?"),
                        MessageIcon::Question, MessageButtons::FlashCancel) != MessageResult::Ok) {
        m_link.log().append(QStringLiteral("Flash cancelled: the cartridge was left as it was."));
        *outcome = FlashOutcome::Cancelled;
        return false;
    }
    // Has to succeed before the first bank goes out: restore() later depends on the files it
    // makes.
    if (!m_saves->keep()) {
        refuse(QStringLiteral("FLASH ERROR: The saves of the cartridge could not be kept. "
                              "Nothing was flashed."),
               QStringLiteral("ERROR: The saves of the cartridge could not be kept, so nothing "
                              "was flashed. The log says why."));
        *outcome = FlashOutcome::Refused;
        return false;
    }
    return true;
}

// Turns Flashed into SavesNotWritten when the restore falls short; any other outcome passes
// through unchanged, with the kept saves set aside.
FlashOutcome FlashJob::finishSaves(FlashOutcome flashed) {
    if (!m_saves) return flashed;
    if (flashed != FlashOutcome::Flashed) {
        m_saves->setAside();
        return flashed;
    }
    if (m_saves->restore()) return flashed;
    m_messages.show(QStringLiteral("TALVIK"),
                    QStringLiteral("The cartridge was flashed, but not every save could be "
                                   "written back into its game. The saves are kept in the backup "
                                   "folder, and the next flash writes them again. The log says "
                                   "more."),
                    MessageIcon::Warning, MessageButtons::Ok);
    return FlashOutcome::SavesNotWritten;
}

FlashOutcome FlashJob::flashRomFile(const QString& path) {
    // Reset before the first check, so that a refused job reports zeros and not the figures of the
    // job before.
    m_totals = FlashTotals{};
    if (!linkReady()) return FlashOutcome::Refused;
    if (!QFileInfo(path).isFile()) {
        refuse(QStringLiteral("FLASH ERROR: File does not exist."),
               QStringLiteral("ERROR: File does not exist."));
        return FlashOutcome::Refused;
    }
    const PlainFileRead file = readPlainFile(path, library::kMaxRomFileBytes);
    if (!file.ok()) {
        refuse(QStringLiteral("FLASH ERROR: Cannot read \"") + fileNameOf(path) +
                   QStringLiteral("\": ") + file.reason + QLatin1Char('.'),
               QStringLiteral("ERROR: Cannot read the file."));
        return FlashOutcome::Refused;
    }
    return flashImage(fileNameOf(path), file.bytes);
}

// The common end of both public entries. Once the running flags are set there is no early return:
// every outcome must reach the lines at the bottom that clear them, or each later job would be
// refused as busy.
FlashOutcome FlashJob::flashImage(const QString& name, const QByteArray& image) {
    // Building a MultiROM image logs, and so lets events run: the link may have changed.
    std::int64_t length = 0;
    if (!linkReady() || !checkImage(image, &length)) return FlashOutcome::Refused;

    if (!m_link.waitWhileScanning()) {
        // Started from an event served inside a scan tick's own wait: waiting for that tick
        // would never end, so the job is refused as a second job would be.
        refuse(QStringLiteral("FLASH ERROR: X-Changer busy."),
               QStringLiteral("ERROR: X-Changer busy."));
        return FlashOutcome::Refused;
    }
    // Set before started() is emitted, so that a slot or a served event asking for another job is
    // turned away by linkReady.
    m_link.setFlashRunning(true);
    m_link.setScanRunning(true);
    Q_EMIT started();
    m_failedBank = 0;

    FlashOutcome outcome = FlashOutcome::Refused;
    // From here on `started` is this local flag and hides the signal of the same name.
    const bool started = prepareOverwrite(image, &outcome);
    if (started) {
        // Clears what the last job left on the panel. A job that is cancelled or refused before
        // its banks leaves these fields as they were.
        m_link.updatePanel([](CartPanel& panel) {
            panel.gaugeHintShown = true;
            panel.statusLabelShown = true;
            panel.bytesPerSecond = -1.0;
            panel.secondsLeft = -1;
            panel.units.reset();
        });
        // The saves go back only after the last bank, while the link still counts as busy.
        outcome = finishSaves(runBanks(name, image, length));
    }
    Q_EMIT banksEnded();
    if (outcome == FlashOutcome::LinkLost) {
        // The next scan tick searches afresh, on a port opened anew if it had failed.
        m_link.io().acknowledgePortFailure();
        m_link.forgetDevice();
    }

    if (started) m_link.log().append(QString());
    // The status label stays shown, so the job's result remains readable after the title is reset.
    m_link.updatePanel([](CartPanel& panel) {
        panel.windowTitle = QStringLiteral("TALVIK");
        panel.gaugeHintShown = false;
    });
    // Emitted with both flags still set: a slot that starts another job directly from it is
    // refused as busy.
    Q_EMIT ended();
    m_link.setScanRunning(false);
    m_link.setFlashRunning(false);
    return outcome;
}

// Cheap checks of the list come first and the image is built last. flashImage then measures the
// built image itself, so romFits alone does not let it through.
FlashOutcome FlashJob::flashMultiRom(const MultiRomJobInput& input) {
    auto fail = [&](const char* logLine, const char* dialogText) {
        refuse(QString::fromLatin1(logLine), QString::fromLatin1(dialogText));
        return FlashOutcome::Refused;
    };
    m_totals = FlashTotals{};
    // Before anything is built: a click that reaches us through a running job's event pumping
    // must not start a second build.
    if (!linkReady()) return FlashOutcome::Refused;
    if (input.listEmpty) return fail("FLASH ERROR: No ROMS selected.", "ERROR: No ROMs selected.");
    if (!input.romFits)
        return fail("FLASH ERROR: MultiROM doesn't fit on cart", "ERROR: MultiROM is too big.");
    // Using exactly as many banks as the cartridge has is allowed.
    if (input.sramBanksUsed > input.sramBanks) {
        if (input.sramBanks >= 16)
            return fail("FLASH ERROR: Too much SRAM used.", "ERROR: Too much SRAM in use.");
        // A card with less SRAM than the others: the user must learn it is the card.
        const QString shortage =
            QStringLiteral(" This cart has %1 kbit of SRAM (%2 banks), the list needs %3 kbit.")
                .arg(input.sramBanks * 64)
                .arg(input.sramBanks)
                .arg(input.sramBanksUsed * 64);
        refuse(QStringLiteral("FLASH ERROR: Too much SRAM used.") + shortage,
               QStringLiteral("ERROR: Too much SRAM in use.") + shortage);
        return FlashOutcome::Refused;
    }

    QByteArray image;
    // An empty std::function is tested first, since calling one throws.
    if (!input.buildImage || !input.buildImage(image)) {
        refuse(QStringLiteral("FLASH ERROR: The MultiROM image could not be built."),
               QStringLiteral("ERROR: The MultiROM image could not be built."));
        return FlashOutcome::FileError;
    }
    return flashImage(multiRomImageName(), image);
}

}  // namespace talvik::link
