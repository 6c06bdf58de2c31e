#pragma once

#include "app/FileDialogPort.h"
#include "multirom/ImageBuilder.h"

#include <QString>

namespace talvik {
class FileDialogPort;
struct Settings;
}  // namespace talvik

namespace talvik::multirom {

class ListFileHooks;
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

// "Save MultiROM-List": nothing at all for an empty list, else the dialog and the save.
void SaveTmrList(MultiRomList& list, FileDialogPort& dialogs, ListFileDirs& dirs);
// "Load MultiROM-list.": a ".gls" file is imported, anything else loaded as a TMR list.
void LoadListCommand(MultiRomList& list, ListFileHooks& hooks, FileDialogPort& dialogs,
                     ListFileDirs& dirs);

MenuSettings MenuSettingsOf(const Settings& settings);

// Builds the image into `path` and logs the outcome, as "Save MultiROM to disk" does once the
// file is chosen. It does not check the cartridge's space; the SRAM layout is that of the list's
// cartridge (MultiRomList::sramBanks), and a list whose saves do not fit it is refused.
BuildOutcome SaveMultiRomImage(MultiRomList& list, const MenuSettings& menu,
                               const QString& menuRomPath, const QString& path);
// "Build MultiROM and save it to disk.": refuses an empty list, asks for the file and builds.
void SaveMultiRomToDisk(MultiRomList& list, const MenuSettings& menu, const QString& menuRomPath,
                        FileDialogPort& dialogs, ListFileDirs& dirs);

}  // namespace talvik::multirom
