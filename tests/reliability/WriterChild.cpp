// Writes one of the program's files over and over, alternating between two generations, until it
// is killed. Before the loop it leaves a copy of each generation beside the target, so that the
// killing test knows the only two contents the target may have.
#include "DirSnapshot.h"
#include "app/EventPump.h"
#include "app/IniSettingsStore.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "library/GbHeader.h"
#include "library/LibraryCache.h"
#include "library/LibraryRows.h"
#include "library/RowInfo.h"
#include "multirom/ImageBuilder.h"
#include "multirom/TmrList.h"
#include "patching/PatchStore.h"
#include "patching/PatchStoreFile.h"
#include "patching/RomFilePatch.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <map>

using namespace talvik;

namespace {

// What the writers share from one generation to the next. `log` keeps references to `ticks` and
// `pump`, so both must be declared before it.
struct Child {
    QDir dir;
    ManualTickSource ticks;
    NullEventPump pump;
    Log log{ticks, pump};
    patching::PatchStore patches;
    library::RomTable rows;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A ROM of `units` 32 KB units whose contents depend on `seed`.
    QString rom(const QString& name, int units, quint8 seed) {
        test::RomSpec spec;
        spec.title = "BIG" + QByteArray::number(seed);
        // The unit count sets how long a write takes: 32 units make 1 MB, 128 units 4 MB.
        spec.sizeBytes = units * 32768;
        spec.seed = seed;
        QByteArray data = test::makeRom(spec);
        for (int i = 1; i <= 8; ++i) data[data.size() - i] = 'E';  // nothing to strip
        // This has to follow the change to the last bytes, since the global checksum of a Game Boy
        // ROM covers them.
        test::fixChecksums(data);
        const QString file = dir.filePath(QStringLiteral("in/") + name);
        test::writeFile(file, data);
        return file;
    }
    // Library rows for `count` paths that share one real ROM file's header.
    void fillRows(int count) {
        // The header is read once from a real file and reused. The row paths in/0, in/1 and so on
        // name no files, which makes thousands of rows cheap.
        const library::RomFileCheck check =
            library::CheckRomFile(rom(QStringLiteral("row.gb"), 1, 7));
        for (int i = 0; i < count; ++i)
            library::AddLibraryRow(
                rows, library::makeRowInfo(check.header, path("in/") + QString::number(i), 32768),
                QLatin1Char('.'));
    }
};

using Write = std::function<bool(Child&, int gen)>;

// Maps a mode to its target file name, relative to the child's folder, and its writer. The table
// is static, so the references main() takes into it stay valid.
const std::map<QString, std::pair<const char*, Write>>& modes() {
    static const std::map<QString, std::pair<const char*, Write>> table{
        {QStringLiteral("settings"),
         {"talvik.ini",
          [](Child& c, int gen) {
              IniSettingsStore store(c.path("talvik.ini"));
              // The 4000 values fall into 40 sections of 100, as i / 100 runs from 0 to 39. Value5
              // is 5 in generation 0 and 12 in generation 1.
              for (int i = 0; i < 4000; ++i)
                  store.setString(QStringLiteral("Software\\Talvik\\Key%1").arg(i / 100),
                                  QStringLiteral("Value%1").arg(i), QString::number(gen * 7 + i));
              return store.flush(nullptr);
          }}},
        {QStringLiteral("cache"),
         {"cache.dat",
          [](Child& c, int gen) {
              // The rows are built on the first call only; after that a generation differs just in
              // the title of row 1.
              if (c.rows.count() == 0) c.fillRows(8000);
              c.rows.setCell(1, library::Column::Title, QStringLiteral("GEN%1").arg(gen));
              library::LibraryCache cache;
              return cache.write(c.path("cache.dat"), c.rows, c.pump, nullptr);
          }}},
        {QStringLiteral("patches"),
         {"patch.dat",
          [](Child& c, int gen) {
              // Starting from an empty store restarts the ids too. Without it the store would grow
              // by 20000 patches per round and never repeat a generation.
              c.patches = {};
              for (int i = 0; i < 20000; ++i) {
                  const QString id = c.patches.takeNextId();
                  c.patches.appendEntry({id, QStringLiteral("Patch %1 of %2").arg(i).arg(gen),
                                         patching::kKindGameGenie, QStringLiteral("00A-17B-C49")});
                  // The patches are spread over 97 keys, so each key is offered more than 200 of
                  // them.
                  c.patches.appendOffered(QStringLiteral("KEY%1").arg(i % 97), id);
              }
              return patching::SavePatchStore(c.patches, c.path("patch.dat"), nullptr);
          }}},
        {QStringLiteral("tmr"),
         {"list.tmr",
          [](Child& c, int gen) {
              // The same scheme as for the cache, with fewer rows: built once, then told apart by
              // one title.
              if (c.rows.count() == 0) c.fillRows(4000);
              c.rows.setCell(1, library::Column::Title, QStringLiteral("GEN%1").arg(gen));
              return multirom::SaveTmrListTo(c.path("list.tmr"), c.rows, c.patches, c.log);
          }}},
        {QStringLiteral("image"),
         {"talvik.gbc",
          [](Child& c, int gen) {
              // Three 1 MB games are made once and stay the same. Only the menu ROM changes, with
              // seed 40 or 41 by generation.
              if (c.rows.count() == 0)
                  for (int i = 0; i < 3; ++i) {
                      const QString file = c.rom(QStringLiteral("game%1.gb").arg(i), 32, quint8(i));
                      const library::RomFileCheck check = library::CheckRomFile(file);
                      library::AddLibraryRow(c.rows,
                                             library::makeRowInfo(check.header, file, check.length),
                                             QLatin1Char('.'));
                  }
              const QString menu =
                  c.rom(QStringLiteral("menu%1.gbc").arg(gen), 1, quint8(40 + gen));
              return multirom::BuildMultiRomImage({c.rows, {}, menu, c.patches, c.log},
                                                  c.path("talvik.gbc"))
                  .written();
          }}},
        {QStringLiteral("rom"),
         {"game.gb",
          [](Child& c, int gen) {
              // The 4 MB ROM is put in place once and from then on patched over its own previous
              // result.
              if (!QFile::exists(c.path("game.gb")))
                  QFile::copy(c.rom(QStringLiteral("source.gb"), 128, 3), c.path("game.gb"));
              // Both generations overwrite the same 1000 bytes at 0x4000, with 'A' or with 'B', so
              // each patch wipes out the one before it and the file alternates between two
              // contents.
              const QString ips = c.path("in/fix.ips");
              test::writeFile(ips,
                              reliability::ipsPatch(0x4000, QByteArray(1000, char('A' + gen))));
              return patching::patchRomFile(c.path("game.gb"), ips, QString(), c.log).status ==
                     patching::RomFilePatchStatus::Patched;
          }}},
        {QStringLiteral("log"),
         {"talvik.log",
          [](Child& c, int gen) {
              // Without clearing, the lines of earlier rounds would pile up and the file would
              // match no kept copy.
              c.log.clear();
              for (int i = 0; i < 50000; ++i)
                  c.log.append(QStringLiteral("Line %1 of session %2").arg(i).arg(gen));
              return c.log.saveTo(c.path("talvik.log"), nullptr);
          }}},
    };
    return table;
}

}  // namespace

// Arguments: MODE DIR. Prints the target's name once both generations have been kept.
int main(int argc, char** argv) {
    // The exit code tells where the child stopped: 2 for bad arguments, 3 for a failed write while
    // preparing, 4 for a failed write in the loop.
    if (argc != 3 || !modes().count(QString::fromLocal8Bit(argv[1]))) return 2;
    const auto& [target, write] = modes().at(QString::fromLocal8Bit(argv[1]));
    Child child;
    child.dir.setPath(QString::fromLocal8Bit(argv[2]));
    child.dir.mkpath(QStringLiteral("in"));
    child.dir.mkpath(QStringLiteral("expected"));
    // Copies of the target go to expected/0 and expected/1. The folder should be new, since
    // QFile::copy does not replace an existing file.
    for (int gen = 0; gen < 2; ++gen) {
        if (!write(child, gen)) return 3;
        QFile::copy(child.path(target), child.path("expected/") + QString::number(gen));
    }
    std::printf("%s\n", target);
    // The loop below has no normal end, so without a flush the name could stay in the buffer of a
    // piped stdout and its reader would wait in vain.
    std::fflush(stdout);
    // The target holds generation 1 at this point, so starting with 0 makes the very first write
    // change it; gen ^= 1 then gives 0, 1, 0 and so on.
    for (int gen = 0;; gen ^= 1)
        if (!write(child, gen)) return 4;
}
