#include "library/MultiRomDrop.h"

#include "app/EventPump.h"
#include "app/Log.h"
#include "library/DirectoryListing.h"
#include "library/FileHead.h"
#include "library/GbHeader.h"
#include "library/Palettes.h"

#include <QDir>
#include <QFileInfo>

namespace talvik::library {

namespace {

// What the direct add looks for: the logo in the header. A ROM it did not add was there already
// or found the list full; any other file is no ROM.
bool carriesLogo(const QString& path) {
    const FileHead head = readFileHead(path, kHeaderWindowSize, 0);
    return head.opened && LogoMatches(DecodeHeader(head.bytes));
}

// Adds the file; false when it was not added because it is no ROM.
bool addOrTellNoRom(const QString& path, DirectAddTarget& target) {
    return AddFileToMultiRom(path, true, target) || carriesLogo(path);
}

}  // namespace

int DropOnMultiRom(const QStringList& paths, DirectAddTarget& target, EventPump& pump,
                   const palette::PaletteDatabase& palettes, Log& log) {
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile()) {
            if (!addOrTellNoRom(path, target))
                log.append(QStringLiteral("WARNING: ") + QDir::toNativeSeparators(path) +
                           QStringLiteral(" is no Game Boy ROM and was not added."));
            pump.pumpEvents();
            continue;
        }
        // One line for a folder: a folder of games often holds saves and notes as well.
        int noRoms = 0;
        for (const QString& name : listPlainFiles(path, log)) {
            if (!addOrTellNoRom(QDir(path).filePath(name), target)) ++noRoms;
            pump.pumpEvents();
        }
        if (noRoms == 1)
            log.append(QStringLiteral("WARNING: 1 file in \"") + QDir::toNativeSeparators(path) +
                       QStringLiteral("\" is no Game Boy ROM and was not added."));
        else if (noRoms > 1)
            log.append(QStringLiteral("WARNING: ") + QString::number(noRoms) +
                       QStringLiteral(" files in \"") + QDir::toNativeSeparators(path) +
                       QStringLiteral("\" are no Game Boy ROMs and were not added."));
    }
    ApplyPaletteDatabase(target.multiRom, palettes);
    return target.multiRom.count();
}

}  // namespace talvik::library
