#pragma once

#include "app/AppState.h"
#include "app/BusyIndicator.h"
#include "app/DisplayColours.h"
#include "app/ShellWindow.h"
#include "ui/LowerPane.h"
#include "ui/PopupMenus.h"
#include "ui/RightColumn.h"
#include "ui/UpperTabs.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QSplitter;

namespace talvik {
class Log;
}

namespace talvik::ui {

class AbortKeyFilter;
class FileDropFilter;
class FocusRing;
class SplashWindow;

// The four places that take files dropped from the desktop.
enum class DropTarget { CompactStrip, MultiRom, DoctorGb, SearchDirs };

// The program's one window: every control, the busy state with its splash, the splitter and
// resize rules and the colour-depth adaptation. What happens at start and close is decided by
// ShellStartup; the window only answers its questions and reports its events.
class MainWindow final : public QMainWindow, public ShellWindow, public BusyIndicator {
    Q_OBJECT
public:
    MainWindow(AppState& state, Log& log, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Events the shell session reacts to.
    std::function<void()> onFirstShow;
    std::function<void()> onDeferredStart;
    // Asked before the window closes; false keeps it open for now.
    std::function<bool()> onCloseRequested;
    std::function<void()> onClose;
    std::function<void()> onSaveLog;

    // ShellWindow
    ScreenGeometry screenGeometry() const override;
    void resetForStart() override;
    void applyStoredState(const StoredState& state) override;
    void prepareLayout() override;
    void startDeferredTimer() override;
    QStringList searchDirs() const override;
    void collectState(StateToSave& state) const override;

    // BusyIndicator
    void enterBusy() override;
    void leaveBusy() override;
    void showProgress(double fraction) override;

    // Locking disables the buttons that start long operations and refuses files dropped on the
    // four drop targets; everything else, the grids and the compact strip's button among it,
    // stays usable.
    void lockControls();
    void unlockControls();
    // Whether the drop targets take files now; the "Doctor GB" group, whose drops the link
    // handles, follows filesAcceptedChanged.
    bool filesAccepted() const { return m_filesAccepted; }
    // The highlighting of listed ROMs changed: the library grid paints its rows again.
    void repaintLibraryGrid();
    // Whether the settings held any library (or SRAM grid) column width; a first start has none.
    bool libraryWidthsStored() const { return m_libraryWidthsStored; }
    bool sramWidthsStored() const { return m_sramWidthsStored; }
    // The SRAM grid's width, also while its tab is not the one shown.
    int sramGridWidth() const;
    // The three grids get a horizontal scroll bar when their columns do not fit, or never.
    void setHorizontalScrollBars(bool allowed);
    // A later start asked this one to come forward.
    void bringToFront();

    void setUpperTabsHeight(int height);
    int upperTabsHeight() const;
    void applySplitterRule();
    bool lowerTabsShown() const;

    // Each paint reads the display's depth and comes here; palette displays get greys.
    void adaptToColourDepth(int bitsPerPixel);
    const DisplayColours& displayColours() const { return m_colours; }
    // The owning subsystems connect to its filesDropped signal.
    FileDropFilter* dropFilter(DropTarget target) const;
    SplashWindow& splash() { return *m_splash; }
    const RightColumn& rightColumn() const { return m_right; }
    const UpperTabs& upperTabs() const { return m_upper; }
    const LowerTabs& lowerTabs() const { return m_lower; }
    const CompactStrip& compactStrip() const { return m_strip; }
    const PopupMenus& menus() const { return m_menus; }
    QSplitter* splitter() const { return m_splitter; }
    const FocusRing& focusRing() const { return *m_focusRing; }

Q_SIGNALS:
    // The colour depth changed the LED and highlight colours; grids repaint their rows.
    void displayColoursChanged();
    void filesAcceptedChanged(bool accepted);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createWidgets();
    void connectWidgets();
    void takeLayoutRefs();
    void scaleLayout();
    int libraryGridWidth() const;
    void setFilesAccepted(bool accepted);

    AppState& m_state;
    Log& m_log;
    RightColumn m_right;
    UpperTabs m_upper;
    LowerTabs m_lower;
    CompactStrip m_strip;
    PopupMenus m_menus;
    QSplitter* m_splitter = nullptr;
    std::unique_ptr<SplashWindow> m_splash;
    AbortKeyFilter* m_abortFilter = nullptr;
    FocusRing* m_focusRing = nullptr;
    std::vector<QAbstractButton*> m_lockedButtons;
    std::vector<FileDropFilter*> m_dropFilters;  // in DropTarget order
    bool m_filesAccepted = false;
    QHash<QAbstractButton*, QString> m_hints;
    DisplayColours m_colours;
    int m_colourDepth = -1;
    bool m_libraryWidthsStored = false;
    bool m_sramWidthsStored = false;
    bool m_shown = false;
    // The upper tab set's own height. The splitter squeezes the pane when the window shrinks;
    // the resize rule scales this height instead, as a top-aligned panel would keep it.
    int m_upperHeight = 320;
    bool m_cursorOverridden = false;
};

}  // namespace talvik::ui
