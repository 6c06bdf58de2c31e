/*
 * Plays the PC's port registers and the device behind them. Each in() and out() first charges its
 * time in step(), which may also run the atAccess() action, and then acts by register offset. EPP
 * cycles and SPP control strobes end in the same register methods, and traffic on data register 3
 * goes on to the cartridge as the mode allows. An empty slot holds a cartridge of CartKind::None,
 * so port accesses need no null check.
 */
#include "link/sim/SimulatedXChanger.h"

namespace talvik::link::sim {

namespace {

constexpr std::uint8_t kModeIdle = 0x00;
constexpr std::uint8_t kModeBus = 0x80;
constexpr std::uint8_t kModeFlash = 0x82;
constexpr std::uint8_t kAutoAdvance = 0x01;

constexpr std::uint8_t kAddressStrobe = 0x09;
constexpr std::uint8_t kWriteStrobe = 0x03;
constexpr std::uint8_t kReadLowNibble = 0x02;
constexpr std::uint8_t kAutoFeed = 0x02;
constexpr std::uint8_t kInit = 0x04;

constexpr std::uint8_t kStatusTimeout = 0x01;
// Status bits 1 and 2 are not wired and read high; bit 7 is the device's busy line.
constexpr std::uint8_t kStatusIdleBits = 0x86;
constexpr std::uint8_t kStatusFloating = 0x7E;

std::unique_ptr<SimCartridge> emptySlot() {
    return std::make_unique<SimCartridge>(CartKind::None, std::vector<std::uint8_t>{},
                                          std::vector<std::uint8_t>{});
}

}  // namespace

SimulatedXChanger::SimulatedXChanger() : m_cartridge(emptySlot()) {}

SimulatedXChanger::~SimulatedXChanger() = default;

void SimulatedXChanger::setProfile(const SimProfile& profile) {
    m_profile = profile;
    m_cartridge->setProfile(profile);
}

void SimulatedXChanger::insertCartridge(std::unique_ptr<SimCartridge> cartridge) {
    m_cartridge = cartridge ? std::move(cartridge) : emptySlot();
    m_cartridge->setProfile(m_profile);
    m_cartridge->powerUp();
}

std::unique_ptr<SimCartridge> SimulatedXChanger::takeCartridge() {
    auto taken = std::move(m_cartridge);
    // The move leaves the pointer null, and register 3 uses it unchecked, so the slot is refilled
    // at once.
    m_cartridge = emptySlot();
    return taken;
}

// Only the device side starts afresh: the PC's data latch, control register and time-out flag
// survive, and so does the cartridge's state.
void SimulatedXChanger::plugIn() {
    m_present = true;
    resetRegisters();
}

void SimulatedXChanger::resetRegisters() {
    m_selected = 0;
    m_address = 0;
    m_mode = kModeIdle;
    m_nibbleSource = 0xFF;
}

void SimulatedXChanger::atAccess(std::uint64_t accessNumber, std::function<void()> action) {
    m_triggerAt = accessNumber;
    m_trigger = std::move(action);
}

// Called from step(), so the action runs before the access takes effect: an unplug at access 10
// leaves access 10 itself without a device. The action is moved out and the trigger cleared first
// so that it may arm a new one.
void SimulatedXChanger::fireTrigger() {
    auto action = std::move(m_trigger);
    m_trigger = nullptr;
    m_triggerAt = 0;
    if (action) action();
}

void SimulatedXChanger::out(std::uint16_t address, std::uint8_t value) {
    step();
    // An address below the base wraps, 0x377 to 0xFFFF, and falls to the default case, having
    // still cost its access time.
    switch (static_cast<std::uint16_t>(address - kBase)) {
        case 0:
            m_dataLatch = value;
            break;
        case 1:
            // Writing bit 0 clears the EPP time-out flag.
            if (value & kStatusTimeout) m_eppTimeout = false;
            break;
        case 2:
            controlWritten(value);
            break;
        case 3:
            if (eppAnswers())
                selectRegister(value);
            else
                m_eppTimeout = true;
            break;
        case 4:
            if (eppAnswers())
                writeRegister(value);
            else
                m_eppTimeout = true;
            break;
        default:
            break;
    }
}

std::uint8_t SimulatedXChanger::in(std::uint16_t address) {
    step();
    switch (static_cast<std::uint16_t>(address - kBase)) {
        case 0:
            return m_dataLatch;
        case 1:
            return statusLines();
        case 2:
            return m_control;
        case 4:
            if (eppAnswers()) return readRegister();
            m_eppTimeout = true;
            return 0xFF;
        default:
            return 0xFF;
    }
}

// Writing 0x00, 0x02, 0x06 fetches one byte and shows both halves. Going back from 0x06 to 0x02
// fetches nothing, because bit 1 was still set; it has to drop before the next read.
void SimulatedXChanger::controlWritten(std::uint8_t value) {
    const std::uint8_t previous = m_control;
    m_control = value;
    // Strobes act on a change of value, so two equal writes in a row count once and the control
    // must move away between two strobes of a kind.
    if (!m_present || value == previous) return;
    if (value == kAddressStrobe) {
        selectRegister(m_dataLatch);
    } else if (value == kWriteStrobe) {
        writeRegister(m_dataLatch);
    } else if (value == kReadLowNibble && !(previous & kAutoFeed)) {
        // The device fetches the byte when a read begins and shows it a nibble at a time.
        m_nibbleSource = readRegister();
    }
}

std::uint8_t SimulatedXChanger::statusLines() const {
    const std::uint8_t timeout = m_eppTimeout ? kStatusTimeout : 0;
    if (!m_present) return kStatusFloating | timeout;
    // For byte 0xA5 the low half gives 0x86 | 0x28 = 0xAE, the high half 0x86 | 0x50 = 0xD6.
    const std::uint8_t nibble =
        (m_control & kInit) ? (m_nibbleSource >> 4) : (m_nibbleSource & 0x0F);
    return static_cast<std::uint8_t>(kStatusIdleBits | nibble << 3 | timeout);
}

void SimulatedXChanger::writeRegister(std::uint8_t value) {
    switch (m_selected) {
        case 0:
            m_address = static_cast<std::uint16_t>((m_address & 0xFF00) | value);
            break;
        case 1:
            m_address = static_cast<std::uint16_t>((m_address & 0x00FF) | value << 8);
            break;
        case 2:
            m_mode = value;
            if (value == kModeIdle && m_idleHook) m_idleHook();
            break;
        case 3:
            if ((m_mode & ~kAutoAdvance) == kModeBus)
                m_cartridge->busWrite(m_address, value);
            else if ((m_mode & ~kAutoAdvance) == kModeFlash) {
                ++m_flashWrites;
                m_cartridge->flashWrite(m_address, value, m_nowUs);
            } else
                break;
            // Reached only after the cartridge was given the byte; in other modes the byte is
            // dropped and the address stays.
            if (m_mode & kAutoAdvance) advance();
            break;
        default:
            break;
    }
}

std::uint8_t SimulatedXChanger::readRegister() {
    switch (m_selected) {
        case 0:
            return static_cast<std::uint8_t>(m_address);
        case 1:
            return static_cast<std::uint8_t>(m_address >> 8);
        case 2:
            return m_mode;
        case 3: {
            // Modes 0x80 to 0x83 pass, so reads in flash mode take the same path as in bus mode.
            if ((m_mode & 0xFC) != kModeBus) return 0xFF;
            const std::uint8_t value = m_cartridge->busRead(m_address, m_nowUs);
            // An SPP read fetches once for its two nibbles, so the address moves by one per byte;
            // after 0x40FF it is 0x4000.
            if (m_mode & kAutoAdvance) advance();
            return value;
        }
        default:
            return 0xFF;
    }
}

}  // namespace talvik::link::sim
