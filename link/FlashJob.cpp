#include "link/FlashJob.h"

#include "app/AppState.h"
#include "app/Log.h"
#include "app/MessageBoxPort.h"
#include "app/Settings.h"
#include "library/GbHeader.h"
#include "library/Strip.h"
#include "link/XChangerLink.h"

#include <QFile>
#include <QFileInfo>

namespace talvik::link {

namespace {

constexpr int kBankBytes = BankBuffer::kBankBytes;

QString fileNameOf(const QString& path) {
    // Either separator, so that a path typed in the old style still names its file.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

}  // namespace

FlashJob::FlashJob(XChangerLink& link, MessageBoxPort& messages)
    : m_link(link), m_messages(messages), m_writer(link), m_units(link, m_writer) {}

std::int64_t FlashJob::chipBytes(std::uint8_t flashType) {
    switch (flashType) {
        case 4:
            return 524288;
        case 16:
            return 2097152;
        case 64:
            return 8388608;
        default:
            return 0;
    }
}

QString FlashJob::multiRomImagePath(const QString& tempDir) {
    const QString name = QStringLiteral("talvik.gbc");
    if (tempDir.endsWith(QLatin1Char('\\')) || tempDir.endsWith(QLatin1Char('/')))
        return tempDir + name;
    const bool posix = tempDir.contains(QLatin1Char('/')) && !tempDir.contains(QLatin1Char('\\'));
    return tempDir + (posix ? QLatin1Char('/') : QLatin1Char('\\')) + name;
}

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
    if (failed) return false;
    if (m_link.flashType() == 0)
        fail("FLASH ERROR: No Flashcart inserted.", "ERROR: No Flashcart inserted.");
    return !failed;
}

bool FlashJob::checkPreconditions(const QString& path, std::int64_t* length) {
    auto fail = [&](const char* logLine, const char* dialogText) {
        refuse(QString::fromLatin1(logLine), QString::fromLatin1(dialogText));
    };
    if (!linkReady()) return false;
    if (!QFileInfo(path).isFile()) {
        fail("FLASH ERROR: File does not exist.", "ERROR: File does not exist.");
        return false;
    }
    const library::RomFileCheck check = library::CheckRomFile(path);
    if (!check.isRom || check.length < 32768) {
        fail("FLASH ERROR: This is not a valid GB-File.", "ERROR: This is not a valid GB-File.");
        return false;
    }
    const std::optional<std::uint16_t> banks = library::StripFile(path);
    if (!banks) {
        refuse(QStringLiteral("FLASH ERROR: Cannot read \"") + fileNameOf(path) +
                   QStringLiteral("\"."),
               QStringLiteral("ERROR: Cannot read the file."));
        return false;
    }
    *length = static_cast<std::int64_t>(*banks) * library::kBankSize;
    if (*length > chipBytes(m_link.flashType())) {
        fail("FLASH ERROR: ROM doesn't fit on cart", "ERROR: ROM doesn't fit.");
        return false;
    }
    return true;
}

void FlashJob::logUnitCounts() {
    const UnitCounts& counts = m_units.counts();
    m_link.log().append(QStringLiteral("Compared ") + QString::number(counts.compared) +
                        QLatin1Char(' ') + m_units.unitName() +
                        QStringLiteral(" with the cartridge: ") + QString::number(counts.written) +
                        QStringLiteral(" written, ") + QString::number(counts.skipped) +
                        QStringLiteral(" unchanged."));
}

void FlashJob::showProgress(int bank, int banks, std::uint32_t startMs) {
    const int percent = bank * 100 / banks;
    const auto elapsed = static_cast<std::int32_t>(m_link.io().nowMs() - startMs);
    m_link.updatePanel([&](CartPanel& panel) {
        panel.units = m_units.onlyChanged() ? std::optional(m_units.counts()) : std::nullopt;
        panel.gaugePosition = bank + 1;
        panel.gaugeCaption = QString::number(percent) + QStringLiteral(" %");
        panel.windowTitle = QStringLiteral("Flashing ... ") + QString::number(percent) +
                            QStringLiteral(" %") + QStringLiteral(" - TALVIK");
        if (bank > 0 && elapsed > 0) {
            panel.bytesPerSecond = double(bank) * kBankBytes * 1000.0 / elapsed;
            panel.secondsLeft = int(double(banks - bank) * kBankBytes / panel.bytesPerSecond + 0.5);
        } else {
            panel.bytesPerSecond = -1.0;
            panel.secondsLeft = -1;
        }
    });
}

FlashOutcome FlashJob::runBanks(const QString& path, std::int64_t length) {
    Log& log = m_link.log();
    AppState& app = m_link.app();
    const QString name = fileNameOf(path);

    QFile file(path);
    FlashOutcome outcome = FlashOutcome::FileError;
    if (!file.open(QIODevice::ReadOnly)) {
        log.append(QStringLiteral("FLASH ERROR: Cannot open \"") + name + QStringLiteral("\": ") +
                   file.errorString());
        m_link.updatePanel(
            [](CartPanel& panel) { panel.statusLabel = QStringLiteral("File Error"); });
        return outcome;
    }

    const int banks = static_cast<int>(length / kBankBytes);
    log.append(QString());
    log.append(QStringLiteral("Flashing \"") + name + QStringLiteral("\" : ") +
               QString::number(length) + QStringLiteral(" bytes (") + QString::number(banks) +
               QStringLiteral(" banks)"));
    m_link.updatePanel([banks](CartPanel& panel) {
        panel.gaugeMaximum = banks + 1;
        panel.statusLabel = QStringLiteral("Flashing ...");
    });

    // Read whole, as the units that are compared before they are written reach ahead of the
    // bank being written. The length to flash counts a partial 32 KB unit as a whole one; what
    // lies past the end of the file is flashed as erased flash.
    const QByteArray image = file.read(length);
    const bool readFailed = file.error() != QFileDevice::NoError;
    if (readFailed)
        log.append(QStringLiteral("FLASH ERROR: Cannot read \"") + name + QStringLiteral("\": ") +
                   file.errorString());
    m_units.start(image, banks, m_link.settings().WriteOnlyChanged);

    const std::uint32_t startMs = m_link.io().nowMs();
    BankResult result = BankResult::Ok;
    int i = 0;
    if (!readFailed) {
        do {
            showProgress(i, banks, startMs);
            m_link.io().pumpEvents();
            result = m_units.writeBank(static_cast<std::uint16_t>(i));
            ++i;
        } while (i <= banks - 1 && result == BankResult::Ok && !app.abortRequested);
    }
    m_lastResult = result;
    if (m_units.onlyChanged() && !readFailed) {
        m_link.updatePanel([&](CartPanel& panel) { panel.units = m_units.counts(); });
        logUnitCounts();
    }

    if (readFailed) {
        m_link.updatePanel(
            [](CartPanel& panel) { panel.statusLabel = QStringLiteral("File Error"); });
        outcome = FlashOutcome::FileError;
    } else if (app.abortRequested) {
        m_link.updatePanel(
            [](CartPanel& panel) { panel.statusLabel = QStringLiteral("Abort by user"); });
        log.append(QStringLiteral("Flash-process aborted by user."));
        app.abortRequested = false;
        outcome = FlashOutcome::Aborted;
    } else if (result == BankResult::Ok) {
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
        log.append(QStringLiteral("EEPROM write Error at bank ") + QString::number(i));
        m_failedBank = i;
        outcome = FlashOutcome::WriteError;
    }
    return outcome;
}

FlashOutcome FlashJob::flashRomFile(const QString& path) {
    std::int64_t length = 0;
    if (!checkPreconditions(path, &length)) return FlashOutcome::Refused;

    if (!m_link.waitWhileScanning()) {
        // Started from an event served inside a scan tick's own wait: waiting for that tick
        // would never end, so the job is refused as a second job would be.
        refuse(QStringLiteral("FLASH ERROR: X-Changer busy."),
               QStringLiteral("ERROR: X-Changer busy."));
        return FlashOutcome::Refused;
    }
    m_link.updatePanel([](CartPanel& panel) {
        panel.gaugeHintShown = true;
        panel.statusLabelShown = true;
        panel.bytesPerSecond = -1.0;
        panel.secondsLeft = -1;
        panel.units.reset();
    });
    m_link.setFlashRunning(true);
    m_link.setScanRunning(true);
    m_link.hooks().stopBackgroundWork();
    m_failedBank = 0;

    const FlashOutcome outcome = runBanks(path, length);
    m_link.hooks().startBackgroundWork();

    m_link.log().append(QString());
    m_link.updatePanel([](CartPanel& panel) {
        panel.windowTitle = QStringLiteral("TALVIK");
        panel.gaugeHintShown = false;
    });
    m_link.hooks().invalidateCartContents();
    m_link.setScanRunning(false);
    m_link.setFlashRunning(false);
    return outcome;
}

FlashOutcome FlashJob::flashMultiRom(const QString& tempDir, const MultiRomJobInput& input) {
    auto fail = [&](const char* logLine, const char* dialogText) {
        refuse(QString::fromLatin1(logLine), QString::fromLatin1(dialogText));
        return FlashOutcome::Refused;
    };
    // Before anything is built: a click that reaches us through a running job's event pumping
    // would otherwise replace the image that job is flashing.
    if (!linkReady()) return FlashOutcome::Refused;
    if (input.listEmpty) return fail("FLASH ERROR: No ROMS selected.", "ERROR: No ROMs selected.");
    if (!input.romFits)
        return fail("FLASH ERROR: MultiROM doesn't fit on cart", "ERROR: MultiROM is too big.");
    if (input.sramBanksUsed > 16)
        return fail("FLASH ERROR: Too much SRAM used.", "ERROR: Too much SRAM in use.");

    const QString imagePath = multiRomImagePath(tempDir);
    FlashOutcome outcome = FlashOutcome::FileError;
    if (input.buildImage && input.buildImage(imagePath)) {
        outcome = flashRomFile(imagePath);
    } else {
        refuse(QStringLiteral("FLASH ERROR: The MultiROM image could not be built."),
               QStringLiteral("ERROR: The MultiROM image could not be built."));
    }
    if (QFileInfo::exists(imagePath)) QFile::remove(imagePath);
    return outcome;
}

}  // namespace talvik::link
