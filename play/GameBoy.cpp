/*
 * Runs a Game Boy image on an mGBA core and gives access to its picture, sound, buttons and
 * cartridge RAM. create() builds the object, and load() brings up the core in a fixed order:
 * configuration, video buffer, ROM, mapper, reset, then the saved RAM of a plain cartridge. The
 * core draws straight into m_frame, so runFrame() copies nothing. Loading and power cycling share
 * reset(), which reapplies what the object remembers: model, mapper, keys and audio rate. A menu
 * cartridge has its SRAM in the mapper, a plain one in the core's memory, and the save methods
 * choose between them.
 */
#include "play/GameBoy.h"

#include "library/GbHeader.h"
#include "play/MgbaLibrary.h"

#include <mgba/internal/gb/gb.h>
#include <mgba/internal/sm83/sm83.h>

#include <algorithm>
#include <cstring>

namespace talvik::play {
namespace {

constexpr int kMultiRomMinBytes = 32768;
// Room for a few frames of sound between two reads.
constexpr std::size_t kAudioBufferSamples = 4096;

struct ModelNames {
    Model model;
    const char* name;
};
constexpr ModelNames kModelNames[] = {
    {Model::Dmg, "dmg"}, {Model::Cgb, "cgb"}, {Model::Sgb, "sgb"}};

void discardLog(mLogger*, int, mLogLevel, const char*, va_list) {}

// mGBA reports every odd access of a game on the console; a player has no use for that.
void silenceEmulatorLog(const MgbaFunctions& mgba) {
    // Static, because mGBA keeps the pointer after this function has returned.
    static mLogger quiet{&discardLog, nullptr};
    mgba.mLogSetDefaultLogger(&quiet);
}

GBModel gbModelFor(Model model, const QByteArray& image) {
    switch (model) {
        case Model::Dmg:
            return GB_MODEL_DMG;
        case Model::Cgb:
            return GB_MODEL_CGB;
        case Model::Sgb:
            break;
    }
    // The size test comes first so that both bytes exist: an image of 0x14B bytes ends at 0x14A
    // and counts as having no such header.
    const bool sgbHeader =
        image.size() > 0x14B && quint8(image[0x146]) == 0x03 && quint8(image[0x14B]) == 0x33;
    return sgbHeader ? GB_MODEL_SGB : GB_MODEL_DMG;
}

}  // namespace

QString modelName(Model model) {
    for (const ModelNames& names : kModelNames)
        if (names.model == model) return QLatin1String(names.name);
    return QString();
}

std::optional<Model> modelNamed(const QString& name) {
    for (const ModelNames& names : kModelNames)
        if (name.compare(QLatin1String(names.name), Qt::CaseInsensitive) == 0) return names.model;
    return std::nullopt;
}

Cartridge cartridgeOf(const QByteArray& image) {
    if (image.size() < kMultiRomMinBytes) return Cartridge::Plain;
    const library::TGbHeader header = library::DecodeHeader(image.left(library::kHeaderWindowSize));
    // The signs by which the SRAM manager knows a menu cartridge.
    const bool menu = header.Signature == QLatin1String("TALVIK") ||
                      header.Title == QLatin1String("Doctor GB Menu");
    return menu ? Cartridge::DoctorGb : Cartridge::Plain;
}

std::unique_ptr<GameBoy> GameBoy::create(QByteArray image, Model model, const QByteArray& save,
                                         QString* error) {
    // The constructor is private, which rules out make_unique. When load() fails, the half-built
    // object is destroyed on return, so the destructor has to cope with a null core.
    std::unique_ptr<GameBoy> gameBoy(new GameBoy(std::move(image), model));
    QString why;
    if (!gameBoy->load(save, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    return gameBoy;
}

// Members are initialised in the order the class declares them, so m_image is filled by the time
// cartridgeOf() reads it.
GameBoy::GameBoy(QByteArray image, Model model)
    : m_image(std::move(image)),
      m_model(model),
      m_cartridge(cartridgeOf(m_image)),
      m_frame(kScreenWidth * kScreenHeight, 0) {}

GameBoy::~GameBoy() {
    // The mapper's hooks must not outlive their registration, nor the core its mapper.
    if (m_core) {
        // The configuration is a part of the core, so it is released while the core still exists.
        m_mgba->mCoreConfigDeinit(&m_core->config);
        m_core->deinit(m_core);
    }
}

bool GameBoy::load(const QByteArray& save, QString* error) {
    m_mgba = mgba(error);
    if (!m_mgba) return false;
    silenceEmulatorLog(*m_mgba);
    m_core = m_mgba->GBCoreCreate();
    if (!m_core || !m_core->init(m_core)) {
        m_core = nullptr;
        *error = QStringLiteral("mGBA's Game Boy core did not start");
        return false;
    }
    m_mgba->mCoreInitConfig(m_core, nullptr);
    m_core->setVideoBuffer(m_core, reinterpret_cast<color_t*>(m_frame.data()), kScreenWidth);
    // Without its border the Super Game Boy's picture is the 160 x 144 of the others.
    m_mgba->mCoreConfigSetIntValue(&m_core->config, "sgb.borders", 0);
    m_core->reloadConfigOption(m_core, "sgb.borders", nullptr);
    m_core->setAudioBufferSize(m_core, kAudioBufferSamples);
    // The file reads m_image in place instead of copying it, so those bytes must stay put and
    // unchanged as long as the core lives.
    VFile* file = m_mgba->VFileFromConstMemory(m_image.constData(), size_t(m_image.size()));
    if (!file || !m_core->isROM(file)) {
        if (file) file->close(file);
        *error = QStringLiteral("this is not a Game Boy ROM");
        return false;
    }
    if (!m_core->loadROM(m_core, file)) {
        *error = QStringLiteral("mGBA could not load the ROM");
        return false;
    }
    // The mapper must exist before reset(), which installs it. It takes the save here; a plain
    // cartridge's save is copied into the core's RAM further down.
    if (m_cartridge == Cartridge::DoctorGb) m_mapper = std::make_unique<DoctorGbMapper>(save);
    reset();
    unsigned width = 0, height = 0;
    m_core->desiredVideoDimensions(m_core, &width, &height);
    // m_frame has room for just 160 x 144 pixels, so a core that wants another size is refused
    // before it runs a frame.
    if (width != kScreenWidth || height != kScreenHeight) {
        *error = QStringLiteral("mGBA's picture is not 160 x 144");
        return false;
    }
    // The shorter length wins: a 32 KB save for 8 KB of RAM gives its first 8 KB, and a save that
    // is too short leaves the rest of the RAM as it was.
    if (!m_mapper && !save.isEmpty() && gb()->memory.sram)
        std::memcpy(gb()->memory.sram, save.constData(),
                    std::min<std::size_t>(std::size_t(save.size()), gb()->sramSize));
    return true;
}

// The model is set before the core's reset, so that the machine comes up as that model. Keys and
// audio rate are handed over again afterwards; a rate of 0 means that none has been asked for yet.
void GameBoy::reset() {
    gb()->model = gbModelFor(m_model, m_image);
    m_core->reset(m_core);
    // reset() puts the header's controller back, so the mapper goes in afterwards.
    if (m_mapper) m_mapper->install(gb());
    m_core->setKeys(m_core, m_keys);
    if (m_audioRate > 0) setAudioRate(m_audioRate);
}

// The core keeps its board as an untyped pointer; the cast holds because GBCoreCreate() makes a
// core whose board is a GB.
GB* GameBoy::gb() const {
    return static_cast<GB*>(m_core->board);
}

const GB& GameBoy::machine() const {
    return *gb();
}

void GameBoy::runFrame() {
    m_core->runFrame(m_core);
    ++m_framesRun;
}

void GameBoy::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) runFrame();
}

void GameBoy::setKeys(std::uint32_t keys) {
    m_keys = keys;
    m_core->setKeys(m_core, keys);
}

void GameBoy::powerCycle() {
    reset();
}

std::uint8_t GameBoy::peek(std::uint16_t address) const {
    // Segment -1 means whichever bank is mapped at the address now.
    return std::uint8_t(m_core->rawRead8(m_core, address, -1));
}

std::uint16_t GameBoy::programCounter() const {
    return gb()->cpu->pc;
}

QString GameBoy::title() const {
    QByteArray window(library::kHeaderWindowSize, '\0');
    for (int i = 0; i < window.size(); ++i) window[i] = char(peek(std::uint16_t(i)));
    return library::DecodeHeader(window).Title.trimmed();
}

QByteArray GameBoy::save() const {
    if (m_mapper) return m_mapper->sram();
    const GB* machine = gb();
    if (!machine->memory.sram) return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(machine->memory.sram), int(machine->sramSize));
}

QByteArray GameBoy::gameSave() const {
    if (!m_mapper) return save();
    const std::optional<SramBanks> area = m_mapper->gameSaveArea();
    if (!area) return QByteArray();
    QByteArray bytes;
    for (int i = 0; i < area->count; ++i) {
        // The area may run past the last bank and go on at bank 0: with 16 banks, a first bank of
        // 15 and a count of 2 give banks 15 and 0.
        const int bank = (area->first + i) % DoctorGbMapper::kSramBanks;
        bytes += m_mapper->sram().mid(bank * DoctorGbMapper::kSramBankBytes,
                                      DoctorGbMapper::kSramBankBytes);
    }
    return bytes;
}

bool GameBoy::hasGameSave() const {
    if (m_mapper) return m_mapper->gameSaveArea().has_value();
    return gb()->memory.sram && gb()->sramSize > 0;
}

void GameBoy::setAudioRate(int samplesPerSecond) {
    m_audioRate = samplesPerSecond;
    const double clock = m_core->frequency(m_core);
    for (int channel = 0; channel < 2; ++channel)
        m_mgba->blip_set_rates(m_core->getAudioChannel(m_core, channel), clock, samplesPerSecond);
}

int GameBoy::readAudio(std::int16_t* interleaved, int maxFrames) {
    blip_t* left = m_core->getAudioChannel(m_core, 0);
    blip_t* right = m_core->getAudioChannel(m_core, 1);
    // The left channel's count serves for both, as the two run on the same clock and rate.
    const int count = std::min(maxFrames, m_mgba->blip_samples_avail(left));
    if (count <= 0) return 0;
    // The final 1 makes blip write to every second place: left fills 0, 2, 4 and right fills 1, 3,
    // 5. The caller's buffer therefore needs room for twice maxFrames samples.
    m_mgba->blip_read_samples(left, interleaved, count, 1);
    m_mgba->blip_read_samples(right, interleaved + 1, count, 1);
    return count;
}

}  // namespace talvik::play
