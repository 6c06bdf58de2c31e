/*
 * Opens mGBA at run time and gathers the functions the player needs in one table. loadMgba() does
 * the work for a given file, and mgba() runs it once and shares the outcome.
 */
#include "play/MgbaLibrary.h"

#include <QLibrary>
#include <type_traits>

namespace talvik::play {

std::optional<MgbaFunctions> loadMgba(const QString& fileName, QString* error) {
    // Destroying a QLibrary does not unload the library, so the pointers stay valid after the
    // return.
    QLibrary library(fileName);
    if (!library.load()) {
        *error = QStringLiteral("the Game Boy emulator library could not be loaded: ") +
                 library.errorString();
        return std::nullopt;
    }
    MgbaFunctions functions{};
    QStringList missing;
    // Each symbol is cast to its field's own type, taken from mGBA's headers. Missing names are
    // collected so that the error lists them all.
    auto take = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function) missing << QLatin1String(name);
    };
    take(functions.GBCoreCreate, "GBCoreCreate");
    take(functions.mCoreInitConfig, "mCoreInitConfig");
    take(functions.mCoreConfigDeinit, "mCoreConfigDeinit");
    take(functions.mCoreConfigSetIntValue, "mCoreConfigSetIntValue");
    take(functions.mLogSetDefaultLogger, "mLogSetDefaultLogger");
    take(functions.VFileFromConstMemory, "VFileFromConstMemory");
    take(functions.blip_set_rates, "blip_set_rates");
    take(functions.blip_samples_avail, "blip_samples_avail");
    take(functions.blip_read_samples, "blip_read_samples");
    take(functions.GBMBCSwitchBank, "GBMBCSwitchBank");
    take(functions.GBMBCSwitchBank0, "GBMBCSwitchBank0");
    if (!missing.isEmpty()) {
        *error = QStringLiteral("the Game Boy emulator library ") + fileName +
                 QStringLiteral(" lacks ") + missing.join(QStringLiteral(", "));
        return std::nullopt;
    }
    return functions;
}

const MgbaFunctions* mgba(QString* error) {
    static QString failure;
    // Initialised once, on the first call. A failure is kept too: later calls report the same text
    // without trying again.
    static const std::optional<MgbaFunctions> functions =
        loadMgba(QStringLiteral(TALVIK_MGBA_LIBRARY), &failure);
    if (!functions && error) *error = failure;
    return functions ? &*functions : nullptr;
}

}  // namespace talvik::play
