#pragma once

#include <QObject>
#include <QStringList>

class QAbstractButton;
class QAction;
class QListWidget;
class QMenu;

namespace talvik {
class FileDialogPort;
class Log;
namespace library {
class SearchDirList;
}
}  // namespace talvik

namespace talvik::ui::library {

// The controls of the "Search Dirs" tab, made by whoever lays the tab out.
struct SearchDirsWidgets {
    QListWidget& list;
    QAbstractButton& addButton;     // "Add a Searchdir"
    QAbstractButton& removeButton;  // "Remove a Searchdir"
    QMenu& menu;                    // opened by the right button on the list
    QAction& addAction;             // "Add Searchdir"
    QAction& removeAction;          // "Remove Searchdir"
    QAction& clearAction;           // "Clear List"
};

// Every action of the "Search Dirs" tab over the core's SearchDirList: the buttons, the list's
// menu, a left double click to add, and dropped paths handed in by the tab's drop target. The
// list widget shows the core's list; the window fills and saves the widget, so each action starts
// from what it shows.
class SearchDirsController final : public QObject {
    Q_OBJECT

public:
    // `lastChosen` is the DefaultSearchDir setting: the folder dialog starts there and keeps it.
    SearchDirsController(const SearchDirsWidgets& widgets, talvik::library::SearchDirList& dirs,
                         FileDialogPort& dialogs, QString& lastChosen, Log& log,
                         QObject* parent = nullptr);

    void addSearchDir();
    void removeSelectedDirs();
    void clearList();
    void dropPaths(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeShownList();
    void showList();

    QListWidget& m_list;
    QMenu& m_menu;
    talvik::library::SearchDirList& m_dirs;
    FileDialogPort& m_dialogs;
    QString& m_lastChosen;
    Log& m_log;
    // Kept apart from the view: the view's destructor still sends the dying viewport's events
    // here, when asking the view for its viewport is no longer allowed.
    QObject* m_listViewport = nullptr;
};

}  // namespace talvik::ui::library
