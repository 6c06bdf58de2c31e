#pragma once

#include "app/FileDialogPort.h"
#include "multirom/ImageBuilder.h"

#include <QString>
#include <optional>

namespace talvik {
class FileDialogPort;
class MessageBoxPort;
struct Settings;
}  // namespace talvik

namespace talvik::multirom {

class ListFileHooks;
class ListSaveState;
class MultiRomList;

// The folders the list and image dialogs open in ("ROMList_Dir", "MultiROM_dir"); each follows
// the last file chosen.
struct ListFileDirs {
    QString romListDir;
    QString multiRomDir;
};

FileDialogRequest TmrSaveRequest(const QString& startDir);
FileDialogRequest ListLoadRequest(const QString& startDir);
FileDialogRequest ImageSaveRequest(const QString& startDir);

// "Save MultiROM-List": nothing at all for an empty list, else the dialog and the save. The
// file the list was saved as, if it was.
std::optional<QString> SaveTmrList(MultiRomList& list, FileDialogPort& dialogs, ListFileDirs& dirs);

// How "Load MultiROM-list." ended.
struct ListLoadOutcome {
    enum class Kind { Cancelled, Loaded, Imported, Failed } kind = Kind::Cancelled;
    QString failure;  // why a TMR file was not loaded; the list is as it was
    QString path;     // the file the list now comes from, when it was loaded or imported
};
// "Load MultiROM-list.": a ".gls" file is imported, anything else loaded as a TMR list.
ListLoadOutcome LoadListCommand(MultiRomList& list, ListFileHooks& hooks, FileDialogPort& dialogs,
                                ListFileDirs& dirs);

// Before the list is closed, replaced or cleared: with changes no list file holds, asks whether
// to save them, and saves when told. False when the user cancelled, at the question or at the
// save; the caller then leaves the list as it is.
bool OfferToSaveList(MultiRomList& list, ListSaveState& state, MessageBoxPort& messages,
                     FileDialogPort& dialogs, ListFileDirs& dirs);

MenuSettings MenuSettingsOf(const Settings& settings);

// Builds the image into `path` and logs the outcome, as "Save MultiROM to disk" does once the
// file is chosen. It does not check the cartridge's space; the SRAM layout is that of the list's
// cartridge (MultiRomList::sramBanks), and a list whose saves do not fit it is refused.
BuildOutcome SaveMultiRomImage(MultiRomList& list, const MenuSettings& menu,
                               const QString& menuRomPath, const QString& path);
// The image "Save MultiROM to disk" would write, built into memory for the preview; a refusal
// is logged as the save logs it.
BuildOutcome BuildMultiRomInMemory(MultiRomList& list, const MenuSettings& menu,
                                   const QString& menuRomPath, QByteArray& image);
// "Build MultiROM and save it to disk.": refuses an empty list, asks for the file and builds.
// Returns the logged line of a refusal or a failed build, for the message box the user is
// shown; empty when the image was written or the dialog cancelled.
QString SaveMultiRomToDisk(MultiRomList& list, const MenuSettings& menu, const QString& menuRomPath,
                           FileDialogPort& dialogs, ListFileDirs& dirs);

}  // namespace talvik::multirom
