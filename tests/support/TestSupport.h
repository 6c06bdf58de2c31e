#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace talvik::test {

// Folder of the shared ROM corpus, or empty when it is not beside the project.
QString sharedRomsDir();
// Full path of a corpus file; empty when the corpus is absent (see TALVIK_REQUIRE_CORPUS).
QString sharedRom(const QString& name);
// Why a test that needs the corpus cannot run; the folder it was looked for in is named.
std::string missingCorpusMessage();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& data);

// A 32 KB-or-larger image with a valid Game Boy header: logo, title, flags and checksums.
struct RomSpec {
    QByteArray title = "TESTROM";
    quint8 cgb = 0x00;
    quint8 sgb = 0x00;
    quint8 cartType = 0x00;
    quint8 romSize = 0x00;
    quint8 ramSize = 0x00;
    int sizeBytes = 32768;
    char fill = '\0';
    quint8 seed = 1;  // varies the contents, and so the checksums
};
QByteArray makeRom(const RomSpec& spec);
// A two-unit (64 KB) image named `title`; a different `seed` gives different contents.
QByteArray makeTitledRom(const char* title, quint8 seed);
// makeRom with its last eight bytes set to 'E', so stripping finds no fill at the end and keeps
// the image at its full size.
QByteArray makeRomWithMarkedEnd(const RomSpec& spec);
// Sets the eight bytes before offset `end` to 'E', so stripping keeps the image up to `end`.
// The checksums are left for the caller to fix.
void markEndAt(QByteArray& rom, int end);

// One run of the built talvik-cli; exitCode is -1 when it crashed or did not finish in time.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};
CliRun runTalvikCli(const QStringList& args, int timeoutMs = 60000);
// Recomputes the header checksum (0x14D) and the global checksum (0x14E-0x14F).
void fixChecksums(QByteArray& rom);

// Log lines with the bullet and time stamp in front of each message cut off.
QStringList logMessages(const QStringList& logLines);

}  // namespace talvik::test

// At the top of a test that needs the corpus: without it the test is skipped, or fails where
// the build requires the corpus (TALVIK_REQUIRE_SHARED_ROMS), as CI does.
#define TALVIK_REQUIRE_CORPUS()                                                                 \
    do {                                                                                        \
        if (::talvik::test::sharedRomsDir().isEmpty()) {                                        \
            if (TALVIK_CORPUS_REQUIRED) GTEST_FAIL() << ::talvik::test::missingCorpusMessage(); \
            GTEST_SKIP() << ::talvik::test::missingCorpusMessage();                             \
        }                                                                                       \
    } while (0)

// The same for a QtTest slot.
#define TALVIK_QREQUIRE_CORPUS()                                                               \
    do {                                                                                       \
        if (::talvik::test::sharedRomsDir().isEmpty()) {                                       \
            if (TALVIK_CORPUS_REQUIRED) QFAIL(::talvik::test::missingCorpusMessage().c_str()); \
            QSKIP(::talvik::test::missingCorpusMessage().c_str());                             \
        }                                                                                      \
    } while (0)
