#include "library/MultiRomDrop.h"

#include "app/EventPump.h"
#include "library/DirectoryListing.h"
#include "library/Palettes.h"

#include <QDir>
#include <QFileInfo>

namespace talvik::library {

int DropOnMultiRom(const QStringList& paths, DirectAddTarget& target, EventPump& pump,
                   const palette::PaletteDatabase& palettes, Log& log) {
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile()) {
            AddFileToMultiRom(path, true, target);
            pump.pumpEvents();
            continue;
        }
        for (const QString& name : listPlainFiles(path, log)) {
            AddFileToMultiRom(QDir(path).filePath(name), true, target);
            pump.pumpEvents();
        }
    }
    ApplyPaletteDatabase(target.multiRom, palettes);
    return target.multiRom.count();
}

}  // namespace talvik::library
