#include "ui/LibraryWiring.h"

#include "app/Log.h"
#include "app/StartupHooks.h"
#include "library/LibraryCache.h"
#include "multirom/MultiRomList.h"
#include "ui/MainWindow.h"

namespace talvik::ui {

LibraryWiring::LibraryWiring(library::LibraryState& library, multirom::MultiRomList& list,
                             MainWindow& window, Log& log, EventPump& pump, ProgramPaths paths)
    : m_library(library),
      m_list(list),
      m_window(window),
      m_log(log),
      m_pump(pump),
      m_paths(std::move(paths)),
      m_services{log, pump, m_palettes, &window, nullptr} {
    m_list.setPaletteDatabase(&m_palettes);
}

void LibraryWiring::install(StartupHooks& hooks) {
    hooks.readIniFiles = [this](const QString&, const QString&) {
        palette::ReloadPaletteDatabase(m_palettes, m_paths);
    };
    hooks.readCache = [this] { m_library.cache.read(cachePath()); };
    hooks.scanSearchDirs = [this](bool useCache) { scan(useCache); };
    hooks.writeCache = [this] { writeCache(); };
}

QString LibraryWiring::cachePath() const {
    return m_paths.programDir() + QLatin1String(library::kCacheFileName);
}

void LibraryWiring::scan(bool useCache) {
    m_library.searchDirs.setDirs(m_window.searchDirs());
    library::ScanSearchDirs(m_library, useCache, m_services);
    m_list.MarkLibraryRows();
    m_window.repaintLibraryGrid();
}

void LibraryWiring::writeCache() {
    QString error;
    if (!m_library.cache.write(cachePath(), m_library.rows, m_pump, &error))
        m_log.append(QStringLiteral("ERROR: cache.dat could not be written: ") + error);
}

}  // namespace talvik::ui
