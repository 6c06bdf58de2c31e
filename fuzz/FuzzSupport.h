#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace talvik::fuzz {

// The fuzzer's bytes as a QByteArray (a copy: readers may keep it).
QByteArray bytesOf(const std::uint8_t* data, std::size_t size);

// A folder of this process that lives until it ends; every target writes its inputs there.
const QString& scratchDir();
// Writes `bytes` as the file `name` in the scratch folder and returns its full path.
QString scratchFile(const QString& name, const QByteArray& bytes);
// Makes the scratch folder the working folder for as long as it lives, so that inputs can name
// files in it by their bare names; libFuzzer's own relative paths keep working outside.
class InScratchDir final {
public:
    InScratchDir();
    ~InScratchDir();
    InScratchDir(const InScratchDir&) = delete;
    InScratchDir& operator=(const InScratchDir&) = delete;

private:
    QString m_previous;
};

// A ROM image the library accepts: logo, title, cartridge type, size codes and checksums.
QByteArray makeRomImage(const QByteArray& title, std::uint8_t cartType, std::uint8_t ramSize,
                        int sizeBytes);

// Ends the run as a crash when an invariant of the code under test does not hold.
void require(bool condition, const char* what);

}  // namespace talvik::fuzz
