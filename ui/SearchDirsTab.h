#pragma once

#include <functional>

class QObject;
class QString;

namespace talvik {
class FileDialogPort;
class Log;
namespace library {
class SearchDirList;
}
}  // namespace talvik

namespace talvik::ui {

class MainWindow;

// Puts the "Search Dirs" tab of the window on the library's search directories: the tab's
// buttons, menu, double click and desktop drops edit the list; showing "ROMs" again runs
// `romsTabShown`, which decides itself whether anything changed, for as long as `owner` lives.
// `lastChosen` is the DefaultSearchDir setting. What it makes belongs to the window's widgets.
void wireSearchDirsTab(MainWindow& window, talvik::library::SearchDirList& dirs,
                       FileDialogPort& dialogs, QString& lastChosen, Log& log, QObject& owner,
                       std::function<void()> romsTabShown);

}  // namespace talvik::ui
