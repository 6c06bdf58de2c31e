/*
 * Models a banked flash cartridge by taking over mGBA's cartridge read and write hooks, which find
 * their mapper through a map keyed by the machine. Writes below 0x8000 set bank registers, while
 * those from 0xA000 up reach the configuration when it is open and the SRAM otherwise.
 * Configuration values collect in m_pending and count only once a control write copies them to
 * m_applied, from which the window functions compute their banks. install has to come before any
 * hook runs, as it sets the machine pointer and the map entry.
 */
#include "play/DoctorGbMapper.h"

#include "play/MgbaLibrary.h"

#include <mgba/flags.h>
#include <mgba/internal/gb/gb.h>
#include <mgba/internal/gb/mbc.h>
#include <mgba/internal/gb/memory.h>
#include <mgba/internal/sm83/sm83.h>

#include <cstddef>
#include <map>
#include <stdexcept>

namespace talvik::play {
namespace {

constexpr std::uint8_t kConfigOpen = 0xC0;
constexpr std::uint8_t kRegControl = 0xA0;
constexpr std::uint8_t kRegSizeMask = 0xA1;
constexpr std::uint8_t kRegSram = 0xA2;
constexpr std::uint8_t kRegBase = 0xA3;
constexpr std::uint8_t kControlStayOpen = 0x40;
constexpr std::uint8_t kControlHasSram = 0x80;

// mGBA's hooks carry only the machine; this finds the mapper that belongs to it. Every machine
// runs on the thread that made it, which is the one thread of the program.
std::map<const GB*, DoctorGbMapper*>& registry() {
    static std::map<const GB*, DoctorGbMapper*> mappers;
    return mappers;
}

DoctorGbMapper* mapperOf(const GB* gb) {
    auto found = registry().find(gb);
    if (found == registry().end())
        throw std::logic_error("no Doctor GB mapper installed for this machine");
    return found->second;
}

}  // namespace

// Only an image of exactly 128 KB is taken over; any other size gives zeroed SRAM.
DoctorGbMapper::DoctorGbMapper(QByteArray sram)
    : m_sram(sram.size() == kSramBytes ? std::move(sram) : QByteArray(kSramBytes, '\0')) {}

DoctorGbMapper::~DoctorGbMapper() {
    if (m_gb) registry().erase(m_gb);
}

void DoctorGbMapper::install(GB* gb) {
    // When the mapper moves to another machine, the old key must go, or the map would still lead
    // from that machine to this mapper.
    if (m_gb && m_gb != gb) registry().erase(m_gb);
    m_gb = gb;
    registry()[gb] = this;
    gb->memory.mbcWrite = &DoctorGbMapper::writeHook;
    gb->memory.mbcRead = &DoctorGbMapper::readHook;
    // With mGBA's direct SRAM access off, accesses from 0xA000 go through the hooks to m_sram
    // instead of mGBA's own buffer.
    gb->memory.sramAccess = false;
    // The registers are reset first, so that applyBanks maps bank 0 low and bank 1 high.
    powerOn();
    applyBanks();
}

void DoctorGbMapper::powerOn() {
    m_configOpen = false;
    m_locked = false;
    m_gameConfigured = false;
    m_gameHasSram = false;
    m_ramEnabled = false;
    m_index = 0;
    m_romBankLow = 1;
    m_romBankHigh = 0;
    m_ramBank = 0;
    m_pending = {};
    m_applied = {};
    m_handover.reset();
}

void DoctorGbMapper::writeHook(GB* gb, std::uint16_t address, std::uint8_t value) {
    mapperOf(gb)->write(address, value);
}

std::uint8_t DoctorGbMapper::readHook(GBMemory* memory, std::uint16_t address) {
    // The read hook gets only the memory block, which is embedded in GB; subtracting its offset
    // gives the machine that is the map's key.
    const auto* gb =
        reinterpret_cast<const GB*>(reinterpret_cast<const char*>(memory) - offsetof(GB, memory));
    return mapperOf(gb)->readSram(address);
}

void DoctorGbMapper::write(std::uint16_t address, std::uint8_t value) {
    // The observer runs before the write takes effect, so it still sees the mapper's previous
    // state.
    if (m_observer) m_observer({address, value, m_gb->cpu->pc});
    if (address >= 0xA000) {
        // An open configuration hides the SRAM, so register writes cannot damage saves. The mask
        // keeps the offset within an 8 KB bank: 0xB234 becomes 0x1234, which in bank 3 is byte 3 *
        // 8192 + 4660 = 29236.
        if (m_configOpen)
            writeConfiguration(address, value);
        else if (sramAccessible())
            m_sram[sramWindowBank() * kSramBankBytes + (address & 0x1FFF)] = char(value);
        return;
    }
    switch (address >> 12) {
        case 0x0:
        case 0x1:
            // Once locked, 0xC0 is an ordinary RAM-enable value; its low nibble is not 0xA, so it
            // turns the RAM off.
            if (value == kConfigOpen && !m_locked)
                m_configOpen = true;
            else
                m_ramEnabled = (value & 0x0F) == 0x0A;
            return;
        case 0x2:
            m_romBankLow = value;
            break;
        case 0x3:
            m_romBankHigh = value & 0x01;
            break;
        case 0x4:
        case 0x5:
            // No applyBanks is needed here, because the SRAM bank is computed anew at each access.
            m_ramBank = value & 0x0F;
            return;
        default:
            return;
    }
    applyBanks();
}

void DoctorGbMapper::writeConfiguration(std::uint16_t address, std::uint8_t value) {
    // 0xA000-0xA0FF selects a register, and any higher address writes data to the one selected
    // last.
    if (address < 0xA100) {
        m_index = value;
        return;
    }
    switch (m_index) {
        case kRegSizeMask:
            m_pending.sizeMask = value;
            break;
        case kRegSram:
            m_pending.sramByte = value;
            break;
        case kRegBase:
            m_pending.startUnit = value;
            break;
        case kRegControl:
            // Each control write applies the pending values, but only one with bit 6 clear ends
            // the configuration: 0x40 moves the windows and stays open, 0x80 closes with cartridge
            // RAM, 0x00 closes without.
            m_applied = m_pending;
            m_gameConfigured = true;
            if (!(value & kControlStayOpen)) {
                // m_pending never receives the flag, so it is set after the copy and before
                // m_handover takes its snapshot.
                m_applied.sramFlag = value;
                m_gameHasSram = value & kControlHasSram;
                m_configOpen = false;
                m_locked = true;
                m_handover = m_applied;
            }
            applyBanks();
            break;
        default:
            break;
    }
}

bool DoctorGbMapper::sramAccessible() const {
    if (!m_ramEnabled) return false;
    // Until a configuration is applied, the enable register alone decides; afterwards the game's
    // RAM flag must be set too.
    return !m_gameConfigured || m_gameHasSram;
}

std::uint8_t DoctorGbMapper::readSram(std::uint16_t address) const {
    // 0xFF stands for a read that no SRAM answers, also while the configuration is open.
    if (m_configOpen || !sramAccessible()) return 0xFF;
    return std::uint8_t(m_sram[sramWindowBank() * kSramBankBytes + (address & 0x1FFF)]);
}

MapperState DoctorGbMapper::state() const {
    return MapperState{m_applied.startUnit, m_applied.sizeMask, sramWindowBank(), m_gameHasSram,
                       m_locked};
}

std::optional<SramBanks> DoctorGbMapper::gameSaveArea() const {
    if (!m_handover || !m_gameHasSram) return std::nullopt;
    // The same banks sramWindowBank() reaches through the game's own bank register.
    return SramBanks{m_applied.sramByte & 0x0F, (m_applied.sramByte >> 4) + 1};
}

int DoctorGbMapper::lowWindowBank() const {
    // One start unit is 32 KB, or two 16 KB banks, so unit 4 puts the game's first bank at flash
    // bank 8.
    return m_gameConfigured ? m_applied.startUnit * 2 : 0;
}

int DoctorGbMapper::highWindowBank() const {
    int bank = (m_romBankHigh << 8) | m_romBankLow;
    // Zero is replaced before masking, so a masked result can still be 0: with size mask 3, bank 8
    // & 7 selects the game's first bank.
    if (bank == 0) bank = 1;
    if (!m_gameConfigured) return bank;
    // With start unit 4 and size mask 3, the game's bank 5 is flash bank 8 + (5 & 7) = 13, and
    // bank 9 wraps to 8 + 1 = 9.
    return m_applied.startUnit * 2 + (bank & (m_applied.sizeMask * 2 + 1));
}

int DoctorGbMapper::sramWindowBank() const {
    if (!m_gameConfigured) return m_ramBank;
    const int first = m_applied.sramByte & 0x0F;
    const int areaMask = m_applied.sramByte >> 4;
    // For 0x32 and RAM bank 5 this is 2 + (5 & 3) = 3. The remainder keeps the index inside the 16
    // banks of m_sram: first bank 15 plus 1 wraps to 0.
    return (first + (m_ramBank & areaMask)) % kSramBanks;
}

void DoctorGbMapper::applyBanks() {
    if (!m_gb) return;
    // A machine to install into comes from the library, so it is loaded by now.
    const MgbaFunctions& functions = *mgba();
    // Both windows are set together, since a control write moves the low one as well and the game
    // must find its own start at 0x0000.
    functions.GBMBCSwitchBank0(m_gb, lowWindowBank());
    functions.GBMBCSwitchBank(m_gb, highWindowBank());
}

}  // namespace talvik::play
