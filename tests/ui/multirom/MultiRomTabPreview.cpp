// Shows the MultiROM tab filled from the shared ROMs, with a 4 MBit cartridge detected so the
// accounting has something to say. "warning" as argument also shows the share warning.
#include "TabComposer.h"
#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "library/RowInfo.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTimer>

using namespace talvik;
using talvik::ui::multirom::test::TabComposer;

// A program to look at rather than a test. Besides "warning" it takes "fits" for a larger detected
// chip and "quit" to close by itself after 1.5 seconds.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    TabComposer composer;
    const QDir roms(QDir(QStringLiteral(TALVIK_SHARED_ROMS)).canonicalPath());
    // Sorting by name keeps the library order the same from run to run.
    for (const QString& name : roms.entryList({"*.gb", "*.gbc"}, QDir::Files, QDir::Name)) {
        const QString path = roms.filePath(name);
        const library::RomFileCheck check = library::CheckRomFile(path);
        // The header is used only for files that pass the check; others are left out.
        if (check.isRom)
            library::AddLibraryRow(composer.libraryRows,
                                   library::makeRowInfo(check.header, path, check.length),
                                   QLatin1Char('.'));
    }
    composer.list.setDetectedCartSize(
        args.contains(QStringLiteral("fits")) ? chips::FlashType::Mbit16 : chips::FlashType::Mbit4);
    composer.fillList(composer.libraryRows.count());
    composer.grid->resizeColumnsToContents();
    composer.window.setWindowTitle(QStringLiteral("MultiROM tab"));
    composer.window.move(40, 40);
    composer.window.show();
    if (args.contains(QStringLiteral("warning"))) {
        composer.settings.ShareWarning = true;
        composer.list.setSelectedRow(1);
        for (int row = 1; row <= composer.entries.count(); ++row) {
            // An empty cell means the game has nothing to share, so the search goes on to the next
            // entry.
            if (composer.entries.cell(row, library::Column::Share).isEmpty()) continue;
            composer.list.setSelectedRow(row);
            composer.list.ToggleShareInList();
            // The warning belongs to a switch to "Yes". An entry that started at "Yes" is now at
            // "No" and needs a second switch; one that started at "No" is already done.
            if (composer.entries.cell(row, library::Column::Share) != QLatin1String("Yes"))
                composer.list.ToggleShareInList();
            break;
        }
    }
    if (args.contains(QStringLiteral("quit"))) QTimer::singleShot(1500, &app, &QApplication::quit);
    return app.exec();
}
