/*
 * Finds the X-Changer on a parallel port, keeps the link state and the panel in step with it, and
 * identifies and reads the cartridge. scanTick drives this: it probes or rechecks the port, drops
 * a failed one, detects the flash chip, then updates the panel and calls the hooks. A probe leaves
 * its base and mode set in m_io and m_bus, and later bus calls work on those. Bank reads,
 * verifying and chip detection share m_buffer, so a tick can overwrite what an earlier read left
 * there.
 */
#include "link/XChangerLink.h"

#include "app/AppState.h"
#include "app/Log.h"
#include "app/Settings.h"

#include <array>

namespace talvik::link {

namespace {

QString hexBase(std::uint16_t base) {
    return QStringLiteral("%1").arg(base, 4, 16, QLatin1Char('0')).toUpper();
}

// Counts 16 KB banks: 4 MBit are 512 KB, hence 32 banks, and 64 MBit are 8 MB, hence 512. An
// unrecognised type has none.
std::uint16_t banksOf(FlashType type) {
    switch (type) {
        case 4:
            return 32;
        case 16:
            return 128;
        case 64:
            return 512;
        default:
            return 0;
    }
}

}  // namespace

XChangerLink::XChangerLink(PortIo& io, Log& log, AppState& app, const Settings& settings)
    : m_io(io), m_bus(io), m_log(log), m_app(app), m_settings(settings) {}

QString XChangerLink::portLabelText(std::uint16_t base, TransferMode mode) {
    return QStringLiteral("$") + hexBase(base) +
           (mode == TransferMode::Epp ? QStringLiteral("/EPP") : QStringLiteral("/SPP"));
}

// Writes a different value to each of two registers and reads both back. Base and mode stay set
// whatever the result, so after a success the port is ready for use.
bool XChangerLink::probe(std::uint16_t base, TransferMode mode) {
    m_io.setBase(base);
    m_bus.setMode(mode);
    m_bus.resetDevice();
    m_bus.writeRegister(1, kProbeValueA);
    m_bus.writeRegister(0, kProbeValueB);
    // Register 1 is read first although register 0 was written last: a bus that merely echoes the
    // last byte would give 0xA5 here, not 0x5A, and fail.
    m_bus.selectRegister(1);
    m_io.controlRead();
    if (m_bus.readData() != kProbeValueA) return false;
    m_bus.selectRegister(0);
    m_io.controlRead();
    if (m_bus.readData() != kProbeValueB) return false;
    m_bus.releaseDevice();
    return true;
}

// SPP is tried only when EPP fails, and the mode that answered stays set in m_bus.
bool XChangerLink::probeBothModes(std::uint16_t base) {
    return probe(base, TransferMode::Epp) || probe(base, TransferMode::Spp);
}

bool XChangerLink::autoProbe() {
    m_lptBase1 = m_io.biosPortBase(1);
    m_lptBase2 = m_io.biosPortBase(2);
    // A zero entry is a port the BIOS did not find; probing 0..4 in its place would poke
    // whatever lives there.
    for (const std::uint16_t base : {m_lptBase1, m_lptBase2}) {
        if (base != 0 && probeBothModes(base)) return true;
    }
    return false;
}

// This is a full probe, so it resets the device and overwrites registers 0 and 1.
bool XChangerLink::recheck() {
    return probe(m_io.base(), m_bus.mode());
}

void XChangerLink::enableLink() {
    // Scan ticks call this again and again, so only a change of state is logged. Both flags start
    // true, which lets the first outcome be logged whichever it is.
    if (m_announceEnabled) {
        m_log.append(QStringLiteral("X-Changer enabled."));
        m_announceEnabled = false;
        m_announceDisabled = true;
    }
    updatePanel([&](CartPanel& panel) {
        panel.linkLit = true;
        panel.portLabel = portLabelText(m_io.base(), m_bus.mode());
    });
    m_enabled = true;
}

void XChangerLink::disableLink() {
    if (m_announceDisabled) {
        m_log.append(QStringLiteral("X-Changer disabled."));
        m_announceEnabled = true;
        m_announceDisabled = false;
    }
    updatePanel([](CartPanel& panel) {
        panel.linkLit = false;
        panel.flash4Shown = panel.flash16Shown = panel.flash64Shown = false;
        panel.gaugePosition = 1;
        panel.gaugeCaption.clear();
        panel.statusLabelShown = false;
    });
    m_enabled = false;
    // The cartridge size is logged again once the link is back, even for the same cartridge.
    m_announceSize = true;
}

// Tries the 4, 16 and 64 MBit chips in turn, each only when those before it did not match. The
// commands go out as cartridge writes, and the result also sets the bank count.
FlashType XChangerLink::detectFlashType() {
    m_flashType = 0;

    m_bus.flashCommandPlain(0x5555, 0xAA);
    m_bus.flashCommandPlain(0x2AAA, 0x55);
    m_bus.flashCommandPlain(0x5555, 0x80);
    m_bus.flashCommandPlain(0x5555, 0xAA);
    m_bus.flashCommandPlain(0x2AAA, 0x55);
    m_bus.flashCommandPlain(0x5555, 0x60);
    m_io.waitPumping(10);
    bool match = false;
    m_bus.setAddress(0x0000);
    if (m_bus.readAtAddress() == 0xDA) {
        m_bus.setAddress(0x0001);
        match = m_bus.readAtAddress() == 0x46;
    }
    if (match) {
        m_bus.flashCommandPlain(0x5555, 0xAA);
        m_bus.flashCommandPlain(0x2AAA, 0x55);
        m_bus.flashCommandPlain(0x5555, 0xF0);
        m_flashType = 4;
    }

    if (m_flashType == 0) {
        m_bus.flashCommand16M(0x5555, 0xAA);
        m_bus.flashCommand16M(0x2AAA, 0x55);
        m_bus.flashCommand16M(0x5555, 0x90);
        m_bus.setAddress(0x0000);
        match = false;
        if (m_bus.readAtAddress() == 0xC2) {
            // In byte mode word addresses are doubled, so the second ID byte, at word 1, is read
            // from address 2.
            m_bus.setAddress(0x0002);
            match = m_bus.readAtAddress() == 0xF1;
        }
        // Sent whether or not the ID matched, so the chip is out of ID mode before anything else
        // is read.
        m_bus.flashCommand16M(0x5555, 0xAA);
        m_bus.flashCommand16M(0x2AAA, 0x55);
        m_bus.flashCommand16M(0x5555, 0xF0);
        if (match) m_flashType = 16;
    }

    if (m_flashType == 0) {
        m_bus.resetDevice();
        m_bus.flashCommand64M(0, 0x98);
        // Query data lies at even addresses, so q[k] comes from address 2k and the "QRY" signature
        // at q[16] from address 32. This overwrites the first 65 bytes of m_buffer.
        for (int k = 0; k <= 64; ++k) {
            m_bus.setAddress(static_cast<std::uint16_t>(2 * k));
            m_buffer.bytes[k] = m_bus.readAtAddress();
        }
        const auto& q = m_buffer.bytes;
        if (q[0] == 0x89 && q[1] == 0x15 && q[16] == 'Q' && q[17] == 'R' && q[18] == 'Y') {
            m_bus.flashCommand64M(0, 0xFF);
            m_flashType = 64;
        }
    }

    m_bankCount = banksOf(m_flashType);
    return m_flashType;
}

// Fills m_buffer from its start with the first pages of a bank the caller has already selected. A
// bank has 64 pages of 256 bytes; startBurst keeps only six bits of the page number, so page 64
// would read page 0 again.
void XChangerLink::readPages(std::uint16_t bank, int pages) {
    m_buffer.rewind();
    for (int p = 0; p < pages; ++p) {
        m_bus.startBurst(bank, static_cast<std::uint8_t>(p), 0, 0x81);
        m_io.controlRead();
        m_bus.readDataRun(m_buffer.bytes.data() + m_buffer.offset, BankBuffer::kPageBytes);
        m_buffer.offset += BankBuffer::kPageBytes;
        ++m_buffer.page;
    }
}

library::TGbHeader XChangerLink::readBankHeader(std::uint16_t bank) {
    m_bus.selectBank(bank);
    // The Game Boy header lies at 0x100 to 0x14F, so the first two 256-byte pages cover it.
    readPages(bank, 2);
    return library::DecodeHeader(QByteArray(reinterpret_cast<const char*>(m_buffer.bytes.data()),
                                            library::kHeaderWindowSize));
}

void XChangerLink::readBank(std::uint16_t bank) {
    readBankPages(bank, BankBuffer::kBankBytes / BankBuffer::kPageBytes);
}

void XChangerLink::readBankPages(std::uint16_t bank, int pages) {
    m_bus.selectBank(bank);
    readPages(bank, pages);
}

std::uint8_t XChangerLink::verifyBank(std::uint16_t bank) {
    m_bus.cartWrite(0x3000, static_cast<std::uint8_t>(bank >> 8));
    m_bus.cartWrite(0x2000, bank & 0xFF);
    m_buffer.rewind();
    m_firstMismatch.reset();
    // The cartridge's bytes go into a local page, because m_buffer holds the expected data and
    // must stay unchanged.
    std::array<std::uint8_t, BankBuffer::kPageBytes> page{};
    for (int p = 0; p < BankBuffer::kBankBytes / BankBuffer::kPageBytes; ++p) {
        m_bus.startBurst(bank, static_cast<std::uint8_t>(p), 0, 0x81);
        m_io.controlRead();
        m_bus.readDataRun(page.data(), page.size());
        for (const std::uint8_t byte : page) {
            // Only the first difference is recorded; the loop still reads the bank to its end.
            if (byte != m_buffer.bytes[m_buffer.offset] && !m_firstMismatch)
                m_firstMismatch = m_buffer.offset;
            ++m_buffer.offset;
        }
        ++m_buffer.page;
    }
    return m_firstMismatch ? 8 : 0;
}

void XChangerLink::showFlashPictures(FlashType type) {
    updatePanel([type](CartPanel& panel) {
        panel.flash4Shown = type == 4;
        panel.flash16Shown = type == 16;
        panel.flash64Shown = type == 64;
    });
}

void XChangerLink::setVirtualCartridge(const QString& dir) {
    updatePanel([&dir](CartPanel& panel) { panel.virtualCartridge = dir; });
}

void XChangerLink::clearJobDisplay() {
    updatePanel([](CartPanel& panel) {
        panel.gaugePosition = panel.gaugeMinimum;
        panel.gaugeCaption.clear();
        panel.statusLabel.clear();
        panel.statusLabelShown = false;
        panel.bytesPerSecond = -1.0;
        panel.secondsLeft = -1;
    });
}

void XChangerLink::scanTick() {
    // A tick that arrives while another one (or a flash job) holds the port waits for the next
    // timer event instead of interleaving its port sequence with the running one.
    if (m_scanRunning) return;
    m_scanRunning = true;
    m_tickOnStack = true;
    m_app.abortRequested = false;

    const auto method = m_methodOverride.value_or(static_cast<ScanMethod>(m_settings.ScanMethod));
    if (m_app.pollingAllowed) {
        switch (method) {
            case ScanMethod::Auto:
                // Once found, only the known port is rechecked. A failed recheck disables the link
                // but keeps m_found, so the next tick tries the same port and mode again instead
                // of searching.
                if (m_found) {
                    recheck() ? enableLink() : disableLink();
                } else if (autoProbe()) {
                    m_log.append(QStringLiteral("X-Changer detected at $") + hexBase(m_io.base()) +
                                 (m_bus.mode() == TransferMode::Epp
                                      ? QStringLiteral(". Using EPP-mode.")
                                      : QStringLiteral(". Using SPP-mode.")));
                    enableLink();
                    m_found = true;
                } else {
                    disableLink();
                }
                break;
            case ScanMethod::Port378:
            case ScanMethod::Port278:
            case ScanMethod::UserPort:
                if (m_found) {
                    recheck() ? enableLink() : disableLink();
                } else if (probeBothModes(m_io.base())) {
                    m_found = true;
                    enableLink();
                }
                break;
            case ScanMethod::None:
                m_found = false;
                disableLink();
                break;
            default:
                break;
        }

        // Must come before chip detection: a port failure clears m_found, so no flash commands are
        // sent through that port.
        dropFailedPort();
        if (m_found) {
            detectFlashType();
        } else {
            m_flashType = 0;
        }

        // Holds the flash type, -1 for a plain cartridge whose logo matches, or 0 for neither.
        int cart = m_flashType;
        if (m_flashType == 0) {
            showFlashPictures(0);
            if (method != ScanMethod::None) {
                const bool plain = library::LogoMatches(readBankHeader(0));
                updatePanel([plain](CartPanel& panel) { panel.plainCartShown = plain; });
                if (plain) cart = -1;
            }
        } else {
            m_app.cartSizeMbit = m_flashType;
            if (m_announceSize) {
                m_log.append(QString::number(m_flashType) +
                             QStringLiteral(" MBit catridge inserted."));
                m_announceSize = false;
            }
            showFlashPictures(m_flashType);
        }
        // A change from 4 to 16, say, clears the display, while swapping two cartridges of the
        // same code goes unnoticed here. The first tick has nothing to compare with.
        if (m_lastCart && *m_lastCart != cart) clearJobDisplay();
        m_lastCart = cart;

        if (m_hooks->sramTabActive() && m_app.ready) {
            // Analysis runs only while the contents are not valid, so an unchanged cartridge is
            // not analysed on every tick.
            if (m_enabled && !m_hooks->cartContentsValid()) {
                m_hooks->analyseCartContents();
            } else if (!m_enabled) {
                m_hooks->showSramLinkDown();
            }
        }
    }
    if (m_app.ready) m_hooks->refreshSpaceDisplay();
    // Cleared only after the hooks have run, so waitWhileScanning called from one of them returns
    // false instead of looping for ever.
    m_tickOnStack = false;
    m_scanRunning = false;
}

bool XChangerLink::choosePortAtStartup(ScanMethod method, const QString& userPort,
                                       std::uint16_t savedBase) {
    // The fixed and user ports are only set here, and the first scan tick probes them. Auto alone
    // probes at once, and only a saved base that is not zero; if that fails it still returns true
    // and leaves the search to the ticks.
    switch (method) {
        case ScanMethod::Port378:
            m_io.setBase(0x378);
            return true;
        case ScanMethod::Port278:
            m_io.setBase(0x278);
            return true;
        case ScanMethod::UserPort: {
            const auto base = parsePortNumber(userPort);
            if (!base) {
                m_log.append(QStringLiteral("WARNING: User port \"") + userPort +
                             QStringLiteral("\" is not a port address."));
                return false;
            }
            m_io.setBase(*base);
            return true;
        }
        case ScanMethod::Auto:
            if (savedBase != 0 && probeBothModes(savedBase)) {
                m_found = true;
                enableLink();
            }
            return true;
        default:
            return true;
    }
}

void XChangerLink::forgetDevice() {
    m_found = false;
    disableLink();
}

bool XChangerLink::dropFailedPort() {
    const std::optional<QString> failure = m_io.portFailure();
    if (!failure) return false;
    QString line = *failure;
    line[0] = line[0].toUpper();
    m_log.append(QStringLiteral("ERROR: ") + line + QStringLiteral("."));
    // Acknowledged once logged, so the same failure is not reported again on the next tick.
    m_io.acknowledgePortFailure();
    forgetDevice();
    return true;
}

// m_scanRunning can also be set through setScanRunning, with no tick on the stack; the loop then
// waits for that holder too.
bool XChangerLink::waitWhileScanning() {
    if (m_tickOnStack) return false;
    while (m_scanRunning) m_io.pumpEvents();
    return true;
}

// Without a prefix the text is decimal: "$378" gives 0x378, but "378" gives 0x17A. Empty text
// fails the conversion and gives nothing.
std::optional<std::uint16_t> parsePortNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    uint value = 0;
    if (trimmed.startsWith(QLatin1Char('$')))
        value = trimmed.mid(1).toUInt(&ok, 16);
    else if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toUInt(&ok, 16);
    else
        value = trimmed.toUInt(&ok, 10);
    // The range is checked before the cast, which would otherwise turn 0x10378 into 0x0378.
    if (!ok || value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace talvik::link
