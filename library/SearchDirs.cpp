/*
 * Edits the list of search folders from the dialog, the selection and dropped paths, and logs what
 * was added, removed or refused. Edits made here raise m_changed, which stays set until
 * clearChanged().
 */
#include "library/SearchDirs.h"

#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/PathComparison.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace talvik::library {

namespace {
QString quoted(const QString& folder) {
    return QLatin1Char('"') + folder + QLatin1Char('"');
}
}  // namespace

bool SearchDirList::addChosen(const QString& folder, Log& log) {
    if (m_dirs.contains(folder, kPathCase)) return false;
    m_dirs.append(folder);
    m_changed = true;
    log.append(QStringLiteral("SearchDir ") + quoted(folder) + QStringLiteral(" added."));
    return true;
}

void SearchDirList::removeSelected(QList<int> selected, Log& log) {
    // Highest index first, so that a removal does not shift the entries still to go: {0, 2, 2}
    // takes out 2, then 0. Without unique() the repeated index would remove whatever had moved up
    // into its place.
    std::sort(selected.begin(), selected.end(), std::greater<>());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (int index : selected) {
        if (index < 0 || index >= m_dirs.size()) continue;
        const QString folder = m_dirs.takeAt(index);
        m_changed = true;
        log.append(QStringLiteral("SearchDir ") + quoted(folder) + QStringLiteral(" removed."));
    }
}

void SearchDirList::dropPaths(const QStringList& paths, Log& log) {
    for (const QString& path : paths) {
        // A path that does not exist is no file either, so it is kept as a folder.
        if (!QFileInfo(path).isFile()) {
            m_dirs.append(path);
            continue;
        }
        log.append(QStringLiteral("WARNING: ") + quoted(QDir::toNativeSeparators(path)) +
                   QStringLiteral(" is a file, not a folder, and was not added as a Searchdir."));
    }
    if (!paths.isEmpty()) m_changed = true;
}

bool AddSearchDir(SearchDirList& dirs, FileDialogPort& dialogs, QString& lastChosen, Log& log) {
    const std::optional<QString> folder =
        dialogs.chooseFolder(QString::fromLatin1(kSearchDirDialogCaption), lastChosen);
    // A cancelled dialog leaves both the list and lastChosen as they were.
    if (!folder) return false;
    lastChosen = *folder;
    return dirs.addChosen(*folder, log);
}

}  // namespace talvik::library
