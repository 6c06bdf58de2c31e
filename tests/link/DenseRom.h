#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace talvik::link::test {

// Writes a ROM whose every byte carries data, so stripping keeps all of it, and returns its path.
inline QString writeDenseRom(const QTemporaryDir& dir, const QString& name, int bytes) {
    talvik::test::RomSpec shape;
    shape.sizeBytes = bytes;
    QByteArray data = talvik::test::makeRom(shape);
    for (int i = 0x150; i < data.size(); ++i) data[i] = char(i * 13 + (i >> 8));
    talvik::test::fixChecksums(data);
    const QString path = dir.filePath(name);
    talvik::test::writeFile(path, data);
    return path;
}

}  // namespace talvik::link::test
