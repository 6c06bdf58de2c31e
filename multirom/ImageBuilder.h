#pragma once

#include "multirom/ImagePlan.h"

#include <QByteArray>
#include <QString>

namespace talvik {
class Log;
namespace patching {
class PatchStore;
}
}  // namespace talvik

namespace talvik::multirom {

inline constexpr const char* kMenuRomFileName = "talvikmenu.gbc";
// What follows a game up to its next unit boundary: the erased state of flash.
inline constexpr char kFillerByte = static_cast<char>(0xFF);

// The three settings the menu takes.
struct MenuSettings {
    bool advancedMenu = true;
    QString foreColour = QStringLiteral("#000000");
    QString backColour = QStringLiteral("#313131");
};

struct BuildOutcome {
    BuildResult result = BuildResult::Written;
    QString message;  // the log line of a failure; empty on success
    bool written() const { return result == BuildResult::Written; }
};

struct BuildRequest {
    const library::RomTable& list;
    MenuSettings menu;
    QString menuRomPath;
    const patching::PatchStore& patches;
    Log& log;
    // The SRAM banks of the cartridge the image is meant for (SramBanksOfCart).
    int sramBanks = kSramBanks;
};

// Writes the image of the list to `outputPath`: the patched menu block with the game table,
// then every game whose file exists, patched, each from its start unit. Menu colours that would
// hide the menu's text are refused like a list the table cannot describe. The file under that
// name is replaced only once the image is complete, so a failure leaves an older one as it was.
// Missing game files are left out with a warning line; a failure is not logged here but
// described in the outcome, for the caller to report in its own way.
// The file and its name are on the disk when the outcome is `Written`.
BuildOutcome BuildMultiRomImage(const BuildRequest& request, const QString& outputPath);
// The same image in `image` (empty on failure), for a caller that takes it from memory: no
// file is made at all. The image is at most the 256 units the menu's table can address (8 MB).
BuildOutcome BuildMultiRomImageInMemory(const BuildRequest& request, QByteArray& image);

}  // namespace talvik::multirom
