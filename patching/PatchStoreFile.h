#pragma once

#include <QString>
#include <optional>

namespace talvik {
class Log;
}

namespace talvik::patching {

class PatchStore;

inline const QString kPatchStoreFileName = QStringLiteral("patch.dat");

// Where "patch.dat" lives: the program's folder (with its trailing separator).
QString patchStorePath(const QString& programDir);

enum class PatchStoreLoad {
    Loaded = 0,
    NoFile = 1,      // missing or empty: the store stays empty, nothing to report
    Unreadable = 2,  // exists but cannot be opened: the store stays empty
};

// Reads the offered links and the patch table from `path` into `store`, replacing what it held
// there; the counter and the switched-on links are untouched. Lines may end in CR LF or LF.
PatchStoreLoad LoadPatchStore(PatchStore& store, const QString& path, QString* error = nullptr);
// The same for the file's contents already in memory; empty contents are NoFile.
PatchStoreLoad LoadPatchStoreData(PatchStore& store, const QByteArray& data);

// The start-up step: reads "patch.dat" from the program's folder, logs an error when the file is
// there but cannot be read (the store then stays empty and the start goes on), and hands back the
// ID the stored counter is to be raised above, if the table has a numeric one.
std::optional<QString> loadPatchStoreAtStart(PatchStore& store, const QString& programDir,
                                             Log& log);

// Writes the offered links and every entry of the table, also entries no longer offered.
// Does nothing (and returns true) when the table is empty, so an existing file stays. The file is
// replaced only once it is complete; false leaves the previous file as it was.
bool SavePatchStore(const PatchStore& store, const QString& path, QString* error = nullptr);
// The file's contents as SavePatchStore writes them (for a non-empty table).
QByteArray PatchStoreData(const PatchStore& store);

}  // namespace talvik::patching
