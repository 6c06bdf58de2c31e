#pragma once

#include <QWidget>

class QListWidget;
class QMenu;
class QToolButton;

namespace talvik {
class FileDialogPort;
class Log;
namespace library {
class SearchDirList;
}
}  // namespace talvik

namespace talvik::libui {

// The "Search Dirs" tab: the list of search directories (several may be selected), a button
// bar with "Add a Searchdir" and "Remove a Searchdir", the list's menu, double click to add and
// folders dropped from the desktop. The list itself and its rules are the core's SearchDirList;
// this page shows it and passes the user's actions on.
class SearchDirsPage final : public QWidget {
    Q_OBJECT

public:
    // `lastChosen` is the DefaultSearchDir setting: the folder dialog starts there and keeps it.
    SearchDirsPage(library::SearchDirList& dirs, FileDialogPort& dialogs, QString& lastChosen,
                   Log& log, QWidget* parent = nullptr);

    QListWidget& list() const { return *m_list; }
    QMenu& menu() const { return *m_menu; }
    QToolButton& addButton() const { return *m_addButton; }
    QToolButton& removeButton() const { return *m_removeButton; }

    void addSearchDir();
    void removeSelectedDirs();
    void clearList();
    void dropPaths(const QStringList& paths);
    // Shows the list as the core holds it, after it was set from the settings.
    void refresh();

Q_SIGNALS:
    // The list's contents changed by any of the user's actions.
    void listEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void afterEdit();

    library::SearchDirList& m_dirs;
    FileDialogPort& m_dialogs;
    QString& m_lastChosen;
    Log& m_log;
    QListWidget* m_list = nullptr;
    // Kept apart from the view: the view's destructor still sends the dying viewport's events
    // here, when asking the view for its viewport is no longer allowed.
    QObject* m_listViewport = nullptr;
    QMenu* m_menu = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_removeButton = nullptr;
};

}  // namespace talvik::libui
