/*
 * Builds what the SRAM tests run on: cartridge images, SRAM contents, and manager commands whose
 * file dialog is already answered. A test inserts a cartridge, analyses it and then saves or loads
 * by row, because the rows come from the last analysis. Saving and loading here run under the
 * polling watch, which counts from inside the pump callback.
 */
#include "SramBench.h"

#include "support/TestSupport.h"

#include <QDir>

namespace talvik::sram::test {

SramBench::SramBench() {
    app.pollingAllowed = true;
    app.ready = true;
    app.programDir = home.path() + QLatin1Char('/');
    // A test that sets its own onPump replaces this count.
    pump.onPump = [this] {
        if (watchPolling && app.pollingAllowed) ++pollingAllowedWhileWorking;
    };
}

void SramBench::insert(link::sim::CartKind kind, const QByteArray& rom, const QByteArray& sram) {
    SimulatedLink::insert(kind, rom, sram);
    link.scanTick();
    // Drops what the insertion logged, so a test starts with an empty log.
    log.clear();
}

void SramBench::swap(link::sim::CartKind kind, const QByteArray& rom, const QByteArray& sram) {
    device.takeCartridge();
    // Calling the base class directly skips the scan tick in insert(), so the manager's rows still
    // describe the cartridge taken out.
    SimulatedLink::insert(kind, rom, sram);
}

QByteArray SramBench::sram(int from, int length) {
    const auto& bytes = cart().sram();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()) + from, length);
}

TransferOutcome SramBench::save(int row, std::optional<QString> file) {
    dialogs.answers.assign(1, std::move(file));
    const TransferOutcome outcome = watched([&] { return manager.saveMarked(row, dialogs); });
    // A command refused before its dialog leaves the answer unused; it must not linger for a later
    // one.
    dialogs.answers.clear();
    return outcome;
}

TransferOutcome SramBench::load(int row, std::optional<QString> file) {
    dialogs.answers.assign(1, std::move(file));
    const TransferOutcome outcome = watched([&] { return manager.loadMarked(row, dialogs); });
    dialogs.answers.clear();
    return outcome;
}

QStringList SramBench::status() const {
    QStringList result;
    for (const QString& line : manager.status().lines()) result << line.mid(2);
    return result;
}

QStringList SramBench::backups() const {
    // A folder that does not exist yet gives an empty list, the same as no backups.
    return QDir(home.filePath("backup/sram")).entryList(QDir::Files, QDir::Name);
}

QByteArray sramPattern(int bytes) {
    QByteArray data(bytes, '\0');
    // 8192 * 7 is a multiple of 256, so neighbouring banks differ by 17 at each offset: bank 0
    // starts with 3, bank 1 with 20, bank 15 with 258 - 256 = 2.
    for (int i = 0; i < bytes; ++i) data[i] = static_cast<char>((i / 8192) * 17 + i * 7 + 3);
    return data;
}

QByteArray menuImage(const QByteArray& table, const QByteArray& signature,
                     const QByteArray& title) {
    talvik::test::RomSpec spec;
    spec.title = title;
    QByteArray rom = talvik::test::makeRom(spec);
    rom.replace(0x30, signature.size(), signature);
    rom.replace(0x4000, table.size(), table);
    return rom;
}

QByteArray menuEntry(const QByteArray& title, std::uint8_t sramFlag, std::uint8_t sramByte) {
    QByteArray entry(47, '\0');
    // A title of more than 19 bytes would run into the flag at 0x13.
    entry.replace(0, title.size(), title);
    entry[0x13] = static_cast<char>(sramFlag);
    entry[0x15] = static_cast<char>(sramByte);
    return entry;
}

QByteArray game(const QByteArray& title, std::uint8_t ramSize, std::uint8_t romSize) {
    talvik::test::RomSpec spec;
    spec.title = title;
    spec.cartType = 0x1B;
    spec.ramSize = ramSize;
    spec.romSize = romSize;
    // Code 0 gives 32 KB, code 2 gives 128 KB.
    spec.sizeBytes = 32768 << romSize;
    return talvik::test::makeRom(spec);
}

QByteArray packImage(const std::vector<QByteArray>& games) {
    talvik::test::RomSpec spec;
    spec.title = "GBPACK V1";
    QByteArray image = talvik::test::makeRom(spec);
    for (const QByteArray& g : games) image += g;
    return image;
}

}  // namespace talvik::sram::test
