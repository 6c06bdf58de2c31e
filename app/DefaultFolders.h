#pragma once

#include <QString>

namespace talvik {

// Where the file dialogs start when nothing is stored (SRAM_Dir, ROMList_Dir, Log_dir,
// MultiROM_dir, IPS_dir, EmuDefPath): "c:\windows\desktop" on Windows, as the program always
// stored it; elsewhere the user's desktop folder (XDG_DESKTOP_DIR), or the home folder when there
// is no desktop folder.
QString defaultDialogFolder();

// The default of TempDir: "c:\" on Windows, elsewhere the system's folder for temporary files.
QString defaultTempFolder();

// The folder a dialog opens in for the stored `folder`: that folder while it exists, else the
// default above, else the home folder.
QString dialogStartFolder(const QString& folder);

}  // namespace talvik
