#pragma once

#include "app/Settings.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace talvik {

// Where the subsystems plug into the start and the end of the run. Every slot may stay empty;
// an empty slot is a step with nothing to do yet.
struct StartupHooks {
    // Creation step 1: the program-wide lists of the other subsystems, created empty.
    std::function<void()> createLists;
    // Creation step 3: the scan timer's period from the settings.
    std::function<void(std::uint16_t intervalMs)> setScanInterval;
    // Creation step 4: the palette databases from the two given files.
    std::function<void(const QString& programIni, const QString& userIni)> readIniFiles;
    // Creation step 5: the port choice by ScanMethod, with the stored base address as a hint.
    std::function<void(const Settings& settings, std::uint16_t storedPortAddr)> choosePort;
    // Creation step 6: column titles and order of the grids.
    std::function<void()> applyColumnLayout;
    // Creation step 9: the list-file type.
    std::function<void()> registerFileType;
    // Creation step 10.
    std::function<void()> startScanTimer;

    // First show step 2: the port driver.
    std::function<void()> openPortDriver;

    // Deferred start step 2: a list file named on the command line.
    std::function<void(const QString& path)> loadListFile;
    // Deferred start step 3.
    std::function<void()> readCache;
    // Deferred start step 4: reads the patch store and hands back its last patch identifier,
    // if it has any.
    std::function<std::optional<QString>()> readPatchStore;
    // Deferred start step 5.
    std::function<void(bool useCache)> scanSearchDirs;
    // Deferred start step 6: list markers and Share states brought into line with the library.
    std::function<void()> syncListWithLibrary;
    // Deferred start step 8.
    std::function<void()> enableAutostrip;

    // The port base address in use, saved at the close; nothing keeps the stored one.
    std::function<std::optional<std::uint16_t>()> portAddrInUse;

    // End of the run, in this order.
    std::function<void()> writeCache;
    std::function<void()> writePatchStore;
    std::function<void()> releaseLists;
};

}  // namespace talvik
