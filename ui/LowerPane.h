#pragma once

class QLabel;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace talvik::ui::multirom {
class GradientGauge;
}

namespace talvik::ui {

class LedCounter;

// The lower tab set: "MultiROM" with its toolbar and grid, and "Patches".
struct LowerTabs {
    QTabWidget* tabs = nullptr;
    QWidget* multiRomPage = nullptr;  // drop target
    QToolButton* loadList = nullptr;
    QToolButton* saveList = nullptr;
    QToolButton* deleteFromList = nullptr;
    QToolButton* clearList = nullptr;
    QToolButton* buildImage = nullptr;
    QToolButton* flashMultiRom = nullptr;
    QToolButton* playMultiRom = nullptr;
    QLabel* spaceLabel = nullptr;
    QLabel* sramLabel = nullptr;
    LedCounter* gameCounter = nullptr;
    QTableView* multiRomGrid = nullptr;  // StringGrid1
    QWidget* patchesPage = nullptr;
    QToolButton* addPatch = nullptr;
    QToolButton* deletePatch = nullptr;
    QToolButton* flashFromPatches = nullptr;
    QWidget* patchEditorArea = nullptr;
};

// What takes the lower tab set's place when too little height is left for it.
struct CompactStrip {
    QWidget* root = nullptr;  // drop target
    multirom::GradientGauge* spaceGauge = nullptr;
    QToolButton* flashMultiRom = nullptr;
    LedCounter* gameCounter = nullptr;
    QLabel* spaceLabel = nullptr;
    QLabel* sramLabel = nullptr;
};

enum class LowerTab { MultiRom = 0, Patches = 1 };

LowerTabs buildLowerTabs(QWidget* parent);
CompactStrip buildCompactStrip(QWidget* parent);

}  // namespace talvik::ui
