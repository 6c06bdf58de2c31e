#pragma once

class QLabel;
class QListWidget;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace talvik::ui {

class LogPane;

// The upper tab set: "ROMs", "SRAM", "Log" and "Search Dirs".
struct UpperTabs {
    QTabWidget* tabs = nullptr;
    QTableView* libraryGrid = nullptr;  // SortGrid1
    QTableView* sramGrid = nullptr;     // StringGrid2
    QToolButton* sramToPc = nullptr;
    QToolButton* pcToSram = nullptr;
    QLabel* sramStatus = nullptr;
    LogPane* logPane = nullptr;
    QListWidget* searchDirList = nullptr;  // drop target
    QToolButton* addSearchDir = nullptr;
    QToolButton* removeSearchDir = nullptr;
};

enum class UpperTab { Roms = 0, Sram = 1, Log = 2, SearchDirs = 3 };

UpperTabs buildUpperTabs(QWidget* parent);

}  // namespace talvik::ui
