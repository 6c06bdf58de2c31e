#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace talvik {
class FileDialogPort;
class Log;
}  // namespace talvik

namespace talvik::library {

// The user's search directories, in the order given; the library lists the ROMs found directly
// inside them. `changed()` says the library is due for a rescan.
class SearchDirList {
public:
    const QStringList& dirs() const { return m_dirs; }
    bool isEmpty() const { return m_dirs.isEmpty(); }
    bool changed() const { return m_changed; }
    void clearChanged() { m_changed = false; }
    // As stored with the settings; not a change.
    void setDirs(const QStringList& dirs) { m_dirs = dirs; }

    // The confirmed choice of the folder dialog: appended unless that folder is listed already
    // (letter case counts where the file system tells it apart). Returns whether it was added.
    bool addChosen(const QString& folder, Log& log);
    // Removes the selected entries (indexes into dirs()), last first, logging each.
    void removeSelected(QList<int> selected, Log& log);
    // "Clear List": empties the list and, on purpose, leaves the library alone until a rescan.
    void clear() { m_dirs.clear(); }
    // Dropped paths: everything that is not an existing file is appended as it is; each file is
    // named in `log`, since only folders can be searched.
    void dropPaths(const QStringList& paths, Log& log);

private:
    QStringList m_dirs;
    bool m_changed = false;
};

inline constexpr const char* kSearchDirDialogCaption = "Select a Searchdir";

// AddSearchDir: asks for a folder starting at `lastChosen`; a confirmed folder becomes the new
// `lastChosen` whether or not it was listed already.
bool AddSearchDir(SearchDirList& dirs, FileDialogPort& dialogs, QString& lastChosen, Log& log);

}  // namespace talvik::library
