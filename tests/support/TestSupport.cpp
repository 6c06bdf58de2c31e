/*
 * Builds small Game Boy images in memory and gives tests their file, corpus and command-line
 * helpers. An image starts in makeRom, which lays out the header and finishes with fixChecksums;
 * the other builders go through makeRom and repair the checksums again if they change bytes
 * afterwards. File helpers throw on failure, while a missing corpus is reported as an empty path.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>

namespace talvik::test {

namespace {
const unsigned char kLogo[48] = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};
}

QString sharedRomsDir() {
    const QString dir = QStringLiteral(TALVIK_SHARED_ROMS);
    // The corpus counts as present only if SOURCES.md is in the folder, so an empty folder is
    // treated like a missing one.
    return QFileInfo(dir + QStringLiteral("/SOURCES.md")).exists() ? QDir(dir).absolutePath()
                                                                   : QString();
}

QString sharedRom(const QString& name) {
    const QString dir = sharedRomsDir();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

std::string missingCorpusMessage() {
    return "shared ROM corpus not present at " TALVIK_SHARED_ROMS;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too, since the written length must equal the data's size.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void fixChecksums(QByteArray& rom) {
    quint8 x = 0;
    // Each of the 25 bytes is subtracted along with 1, modulo 256: if all are zero, the result is
    // 0 - 25 = 0xE7. The image must reach at least past 0x14F.
    for (int a = 0x134; a <= 0x14C; ++a)
        x = static_cast<quint8>(x - static_cast<quint8>(rom[a]) - 1);
    rom[0x14D] = static_cast<char>(x);
    quint16 sum = 0;
    // The sum takes in 0x14D, so the header checksum has to be stored first. Its own two bytes are
    // left out, and it is stored high byte first.
    for (int i = 0; i < rom.size(); ++i)
        if (i != 0x14E && i != 0x14F) sum = static_cast<quint16>(sum + static_cast<quint8>(rom[i]));
    rom[0x14E] = static_cast<char>(sum >> 8);
    rom[0x14F] = static_cast<char>(sum & 0xFF);
}

QByteArray makeRom(const RomSpec& spec) {
    QByteArray rom(spec.sizeBytes, spec.fill);
    for (int i = 0; i < 48; ++i) rom[0x104 + i] = static_cast<char>(kLogo[i]);
    // Clears the title field so that `fill` does not show behind a short title; a title is cut at
    // 15 bytes, before the flag at 0x143.
    for (int i = 0; i < 15; ++i) rom[0x134 + i] = 0;
    for (int i = 0; i < spec.title.size() && i < 15; ++i) rom[0x134 + i] = spec.title[i];
    rom[0x143] = static_cast<char>(spec.cgb);
    rom[0x146] = static_cast<char>(spec.sgb);
    rom[0x147] = static_cast<char>(spec.cartType);
    rom[0x148] = static_cast<char>(spec.romSize);
    rom[0x149] = static_cast<char>(spec.ramSize);
    rom[0x100] = 0x00;
    rom[0x101] = static_cast<char>(0xC3);
    // This lies outside 0x134-0x14C, so the seed changes the global checksum but not the header
    // checksum.
    rom[0x150] = static_cast<char>(spec.seed);
    fixChecksums(rom);
    return rom;
}

QByteArray makeTitledRom(const char* title, quint8 seed) {
    RomSpec spec;
    spec.title = title;
    spec.sizeBytes = 2 * 32768;
    spec.seed = seed;
    return makeRom(spec);
}

CliRun runTalvikCli(const QStringList& args, int timeoutMs) {
    QProcess process;
    process.start(QStringLiteral(TALVIK_BIN_DIR "/talvik-cli"), args);
    CliRun run;
    // On a timeout or crash exitCode keeps its -1, yet whatever output arrived is still collected
    // below. A process still running is killed when `process` is destroyed.
    if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray makeRomWithMarkedEnd(const RomSpec& spec) {
    QByteArray rom = makeRom(spec);
    markEndAt(rom, int(rom.size()));
    // The markers were written after makeRom had summed the image, so the global checksum must be
    // computed again.
    fixChecksums(rom);
    return rom;
}

void markEndAt(QByteArray& rom, int end) {
    for (int i = 1; i <= 8; ++i) rom[end - i] = 'E';
}

QStringList logMessages(const QStringList& logLines) {
    QStringList result;
    // Cuts at the first ": " only: "x: a: b" gives "a: b". A line without the separator gives an
    // empty string.
    for (const QString& line : logLines) result << line.section(QStringLiteral(": "), 1);
    return result;
}

}  // namespace talvik::test
