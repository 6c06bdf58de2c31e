#pragma once

#include <QString>
#include <optional>

#include <mgba-util/vfs.h>
#include <mgba/core/blip_buf.h>
#include <mgba/core/config.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/flags.h>
#include <mgba/gb/core.h>
#include <mgba/internal/gb/gb.h>
#include <mgba/internal/gb/mbc.h>

namespace talvik::play {

// The functions of mGBA the player calls by name. The library brings some 170 others with it
// (video codecs, scripting, GL) that take a process about 80 ms and 35 MiB to load, so the
// window and talvik-cli open it when a game is first played, not at every start.
struct MgbaFunctions {
    decltype(&::GBCoreCreate) GBCoreCreate;
    decltype(&::mCoreInitConfig) mCoreInitConfig;
    decltype(&::mCoreConfigDeinit) mCoreConfigDeinit;
    decltype(&::mCoreConfigSetIntValue) mCoreConfigSetIntValue;
    decltype(&::mLogSetDefaultLogger) mLogSetDefaultLogger;
    decltype(&::VFileFromConstMemory) VFileFromConstMemory;
    decltype(&::blip_set_rates) blip_set_rates;
    decltype(&::blip_samples_avail) blip_samples_avail;
    decltype(&::blip_read_samples) blip_read_samples;
    decltype(&::GBMBCSwitchBank) GBMBCSwitchBank;
    decltype(&::GBMBCSwitchBank0) GBMBCSwitchBank0;
};

// The functions of the library file `fileName`, which stays loaded; nothing, with `error` set,
// when it cannot be loaded or lacks one of them.
std::optional<MgbaFunctions> loadMgba(const QString& fileName, QString* error);

// mGBA's functions, loaded on the first call; null, with `error` set, when they cannot be had.
const MgbaFunctions* mgba(QString* error = nullptr);

}  // namespace talvik::play
