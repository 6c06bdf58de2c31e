// Writes TMR lists for looking at the menu with scripts/menu-screenshot:
//   talvik-menu-testlist OUT.tmr ROM...            a list of the given ROM files
//   talvik-menu-testlist --probes N DIR OUT.tmr     N small synthetic games written into DIR
#include "MenuImage.h"
#include "multirom/HeadlessComposer.h"
#include "multirom/TmrList.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <exception>

namespace {

// Returns the paths in the order the games were made. Names count from 001 with three digits, so
// game001.gb holds "GAME 1". The folder is created first, parents included, because the files are
// written straight into it.
QStringList writeProbes(int count, const QString& dirPath) {
    QDir().mkpath(dirPath);
    QDir dir(dirPath);
    QStringList files;
    for (int k = 0; k < count; ++k) {
        QByteArray rom =
            talvik::menu::test::probeGame(k % 30, 1, "GAME " + QByteArray::number(k + 1), false);
        // The one byte tells the games apart only while k fits in it. main() stops at 255 games,
        // so k runs from 0 to 254 and no value comes twice.
        rom[0x300] = char(k);  // every game its own RomKey
        // Must come after the byte at 0x300 is set, since the cartridge header's checksum over the
        // whole ROM counts that byte.
        talvik::test::fixChecksums(rom);
        const QString path =
            dir.filePath(QStringLiteral("game%1.gb").arg(k + 1, 3, 10, QLatin1Char('0')));
        talvik::test::writeFile(path, rom);
        files << path;
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString out;
    QStringList roms;
    try {
        // A --probes call with the wrong number of arguments ends up at the usage text: the next
        // branch takes no first argument that starts with '-'.
        if (args.size() == 4 && args[0] == QLatin1String("--probes")) {
            bool ok = false;
            const int count = args[1].toInt(&ok);
            if (!ok || count < 1 || count > 255) {
                std::fprintf(stderr, "--probes takes 1 to 255 games\n");
                return 2;
            }
            roms = writeProbes(count, args[2]);
            out = args[3];
        } else if (args.size() >= 2 && !args[0].startsWith(QLatin1Char('-'))) {
            out = args[0];
            roms = args.mid(1);
        } else {
            std::fprintf(stderr,
                         "usage: talvik-menu-testlist OUT.tmr ROM...\n"
                         "       talvik-menu-testlist --probes N DIR OUT.tmr\n");
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    talvik::multirom::HeadlessComposer composer;
    // The first ROM that is refused ends the run with 1, before the list file is written.
    for (const QString& rom : roms)
        if (!composer.list().AddFile(rom, true)) {
            std::fprintf(stderr, "not added: %s\n", qPrintable(rom));
            return 1;
        }
    talvik::patching::PatchStore noPatches;
    return talvik::multirom::SaveTmrListTo(out, composer.list().entries(), noPatches,
                                           composer.log())
               ? 0
               : 1;
}
