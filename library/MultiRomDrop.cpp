#include "library/MultiRomDrop.h"

#include "app/EventPump.h"
#include "library/Palettes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace talvik::library {

int DropOnMultiRom(const QStringList& paths, DirectAddTarget& target, EventPump& pump,
                   const palette::PaletteDatabase& palettes) {
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile()) {
            AddFileToMultiRom(path, true, target);
            pump.pumpEvents();
            continue;
        }
        QDirIterator it(path, QDir::Files);
        while (it.hasNext()) {
            AddFileToMultiRom(it.next(), true, target);
            pump.pumpEvents();
        }
    }
    ApplyPaletteDatabase(target.multiRom, palettes);
    return target.multiRom.count();
}

}  // namespace talvik::library
