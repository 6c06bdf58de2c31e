#pragma once

#include "library/GbHeader.h"
#include "link/BankBuffer.h"
#include "link/CartPanel.h"
#include "link/LinkHooks.h"
#include "link/XChangerBus.h"

#include <cstdint>
#include <optional>

namespace talvik {
class Log;
struct AppState;
struct Settings;
}  // namespace talvik

namespace talvik::link {

// Flash size code of the inserted cartridge: 0 none recognised, else MBit.
using FlashType = std::uint8_t;

// Settings values of the port search.
enum class ScanMethod : std::uint8_t { Auto = 1, Port378 = 2, Port278 = 3, UserPort = 4, None = 5 };

// The one X-Changer link of the program: finding the device, enabling it, identifying the flash
// chip, reading banks, and the periodic scan that keeps all of that current.
class XChangerLink final {
public:
    // Two different values registers 0 and 1 hold and give back; nothing else answers with both.
    static constexpr std::uint8_t kProbeValueA = 0x5A;
    static constexpr std::uint8_t kProbeValueB = 0xA5;

    XChangerLink(PortIo& io, Log& log, AppState& app, const Settings& settings);

    // A port named on the command line (or --simulate) is searched for in this way instead of
    // by the stored scan method.
    void setScanMethodOverride(std::optional<ScanMethod> method) { m_methodOverride = method; }
    void setHooks(LinkHooks* hooks) { m_hooks = hooks ? hooks : &m_noHooks; }
    void setPanelObserver(CartPanelObserver* observer) { m_observer = observer; }
    // The X-Changer is the simulated one, with its cartridge kept in `dir`.
    void setVirtualCartridge(const QString& dir);

    PortIo& io() { return m_io; }
    const PortIo& io() const { return m_io; }
    XChangerBus& bus() { return m_bus; }
    BankBuffer& buffer() { return m_buffer; }
    Log& log() { return m_log; }
    AppState& app() { return m_app; }
    const Settings& settings() const { return m_settings; }
    LinkHooks& hooks() { return *m_hooks; }
    const CartPanel& panel() const { return m_panel; }
    // Changes the panel and tells the observer.
    template <typename Change>
    void updatePanel(Change&& change) {
        change(m_panel);
        if (m_observer) m_observer->cartPanelChanged(m_panel);
    }

    bool found() const { return m_found; }
    bool enabled() const { return m_enabled; }
    TransferMode mode() const { return m_bus.mode(); }
    FlashType flashType() const { return m_flashType; }
    std::uint16_t bankCount() const { return m_bankCount; }
    bool scanRunning() const { return m_scanRunning; }
    bool flashRunning() const { return m_flashRunning; }
    void setScanRunning(bool running) { m_scanRunning = running; }
    void setFlashRunning(bool running) { m_flashRunning = running; }
    std::uint16_t lptBase1() const { return m_lptBase1; }
    std::uint16_t lptBase2() const { return m_lptBase2; }

    bool probe(std::uint16_t base, TransferMode mode);
    bool autoProbe();
    bool recheck();
    void enableLink();
    void disableLink();
    FlashType detectFlashType();
    library::TGbHeader readBankHeader(std::uint16_t bank);
    void readBank(std::uint16_t bank);
    // Only the first `pages` 256-byte pages of the bank, for what needs less than all of it.
    void readBankPages(std::uint16_t bank, int pages);
    // 0 when all 16 KB of the bank equal the buffer, 8 otherwise.
    std::uint8_t verifyBank(std::uint16_t bank);
    // The bank offset of the first byte the last verifyBank found different.
    std::optional<std::uint16_t> firstMismatch() const { return m_firstMismatch; }
    void scanTick();
    // The start-up port choice. False (with a "WARNING: " line) when the user port is no number.
    bool choosePortAtStartup(ScanMethod method, const QString& userPort, std::uint16_t savedBase);
    // The options dialog's port choice: the device is forgotten, so the next tick looks afresh.
    void forgetDevice();
    // A port that failed (gone, I/O errors) is said once in the log, opened afresh when next
    // used, and its device forgotten; false when the port is well.
    bool dropFailedPort();
    // Lets events run until no scan tick holds the port. False, at once, when the caller runs
    // inside a tick's own wait: that tick cannot end before the caller returns.
    bool waitWhileScanning();

    static QString portLabelText(std::uint16_t base, TransferMode mode);

private:
    void readPages(std::uint16_t bank, int pages);
    bool probeBothModes(std::uint16_t base);
    void showFlashPictures(FlashType type);
    // The gauge, its caption and the status label belong to the cartridge they were about.
    void clearJobDisplay();

    PortIo& m_io;
    XChangerBus m_bus;
    Log& m_log;
    AppState& m_app;
    const Settings& m_settings;
    std::optional<ScanMethod> m_methodOverride;
    LinkHooks m_noHooks;
    LinkHooks* m_hooks = &m_noHooks;
    CartPanelObserver* m_observer = nullptr;
    CartPanel m_panel;
    BankBuffer m_buffer;

    bool m_found = false;
    bool m_enabled = false;
    FlashType m_flashType = 0;
    std::uint16_t m_bankCount = 0;
    bool m_scanRunning = false;
    bool m_tickOnStack = false;
    bool m_flashRunning = false;
    bool m_announceEnabled = true;
    bool m_announceDisabled = true;
    bool m_announceSize = true;
    // What the last tick found in the slot: the flash type, or a plain cartridge (-1), or
    // nothing (0); none before the first tick.
    std::optional<int> m_lastCart;
    std::uint16_t m_lptBase1 = 0;
    std::uint16_t m_lptBase2 = 0;
    std::optional<std::uint16_t> m_firstMismatch;
};

// "$3bc" is hexadecimal, "0x3BC" too, "956" decimal; nothing when the text is no port number.
std::optional<std::uint16_t> parsePortNumber(const QString& text);

}  // namespace talvik::link
