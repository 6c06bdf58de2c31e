/*
 * Builds the main window's widgets and keeps their enabled state, split height, column widths and
 * colours in step while it runs. The constructor creates the widgets before it connects them,
 * because the connections use the pointers gathered in m_right, m_upper, m_lower and m_menus.
 * Until the first show the split height is only remembered; showEvent applies it and takes the
 * reference sizes, and from then on each resize goes through scaleLayout. enterBusy and leaveBusy
 * set m_state.busy, which the splash also reads, and lock or unlock the controls. Start, close and
 * log saving go out through callbacks that may be empty.
 */
#include "ui/MainWindow.h"

#include "app/Log.h"
#include "app/WindowLayout.h"
#include "ui/AbortKeyFilter.h"
#include "ui/FileDropFilter.h"
#include "ui/FocusRing.h"
#include "ui/LedCounter.h"
#include "ui/LogPane.h"
#include "ui/MenuKeyFilter.h"
#include "ui/ScreenArea.h"
#include "ui/SplashWindow.h"
#include "ui/WindowShortcuts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace talvik::ui {

namespace {

// The start's long steps begin as soon as the first show has been handled: they let events run
// all along, so the window paints meanwhile; a fixed wait would only make every start longer.
constexpr int kDeferredStartMs = 0;
// Least height of the lower area, used both as its minimum and as the floor when
// setUpperTabsHeight divides the splitter.
constexpr int kMinimumPane = 36;

QColor fromBgr(std::uint32_t bgr) {
    return QColor(redOf(bgr), greenOf(bgr), blueOf(bgr));
}

// Column widths by grid position, the way they are stored.
template <std::size_t N>
void applyWidths(QTableView* grid, const std::array<std::optional<int>, N>& widths) {
    // The array index is a visual position, and logicalIndex turns it into the model's column. An
    // empty optional leaves that column's width alone. A grid without a model has no sections, so
    // widths applied before its model is set are lost.
    QHeaderView* header = grid->horizontalHeader();
    for (std::size_t i = 0; i < N && int(i) < header->count(); ++i)
        if (widths[i]) header->resizeSection(header->logicalIndex(int(i)), *widths[i]);
}

// Whether the settings held any width for the grid; a first start holds none.
template <std::size_t N>
bool anyWidthStored(const std::array<std::optional<int>, N>& widths) {
    return std::any_of(widths.begin(), widths.end(),
                       [](const std::optional<int>& w) { return w.has_value(); });
}

// Reads by visual position, matching applyWidths. Entries beyond the grid's last column keep
// whatever the caller had put there.
template <std::size_t N>
void readWidths(const QTableView* grid, std::array<int, N>& widths) {
    const QHeaderView* header = grid->horizontalHeader();
    for (std::size_t i = 0; i < N && int(i) < header->count(); ++i)
        widths[i] = header->sectionSize(header->logicalIndex(int(i)));
}

void scaleColumns(QTableView* grid, float factor) {
    QHeaderView* header = grid->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        // A hidden section reports size 0, and resizing it would replace the width it gets back
        // when it is shown again.
        if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
        header->resizeSection(i, scaleColumnWidth(header->sectionSize(i), factor));
    }
}

}  // namespace

MainWindow::MainWindow(AppState& state, Log& log, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_log(log) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("TALVIK - flash cartridge manager for Doctor GB"));
    setMinimumSize(640, 430);
    resize(799, 597);
    createWidgets();
    connectWidgets();
    // The splash gets a callback, not a copy of the flag, so it sees the busy state as it is when
    // it asks.
    m_splash = std::make_unique<SplashWindow>([this] { return m_state.busy; });
    m_abortFilter = new AbortKeyFilter(m_state.abortRequested, this);
    m_focusRing = new FocusRing(*this);
    // Filters on the application see key events before the widgets do. Qt runs the one installed
    // last first, so the abort filter gets a key ahead of the menu filter.
    qApp->installEventFilter(new MenuKeyFilter(this));
    qApp->installEventFilter(m_abortFilter);
    m_log.addSink(m_upper.logPane);
}

// This body runs before the base class deletes the child widgets, so the log pane still exists
// when it is taken off the log. The log must therefore outlive the window. Override cursors are
// stacked for the whole application, so one left by a busy window has to be taken off here.
MainWindow::~MainWindow() {
    m_log.removeSink(m_upper.logPane);
    if (m_cursorOverridden) QApplication::restoreOverrideCursor();
}

void MainWindow::createWidgets() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);

    m_splitter = new QSplitter(Qt::Vertical, central);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_upper = buildUpperTabs(m_splitter);
    auto* lowerArea = new QWidget(m_splitter);
    lowerArea->setObjectName(QStringLiteral("LowerArea"));
    lowerArea->setMinimumHeight(kMinimumPane);
    auto* lowerLayout = new QVBoxLayout(lowerArea);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    m_lower = buildLowerTabs(lowerArea);
    m_strip = buildCompactStrip(lowerArea);
    lowerLayout->addWidget(m_lower.tabs, 1);
    lowerLayout->addWidget(m_strip.root, 1);
    m_strip.root->hide();
    // Adding a widget that is already in the splitter moves it to the end, so these two calls
    // settle the order: index 0 is the upper tab set, 1 the lower area. The stretch factors,
    // setSizes and handle(1) rely on it.
    m_splitter->addWidget(m_upper.tabs);
    m_splitter->addWidget(lowerArea);
    // The upper tab set keeps its height when the window grows; the resize rule scales it.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    row->addWidget(m_splitter, 1);

    m_right = buildRightColumn(central);
    row->addWidget(m_right.root);
    setCentralWidget(central);

    m_menus = buildPopupMenus(this);
    m_upper.logPane->setMenu(m_menus.log);

    // lockControls and unlockControls walk this list; a button that is not in it, such as
    // playMultiRom, stays usable during a long operation.
    m_lockedButtons = {m_right.rescanSearchDirs, m_right.rescanIniFiles, m_right.options,
                       m_lower.loadList,         m_lower.flashMultiRom,  m_lower.addPatch,
                       m_lower.saveList,         m_upper.pcToSram,       m_upper.sramToPc,
                       m_lower.buildImage,       m_lower.clearList,      m_lower.deletePatch,
                       m_lower.flashFromPatches, m_lower.deleteFromList};
    // Locking blanks the tooltips, so their texts are kept here. They are read once, and a tooltip
    // changed later is replaced by this text at the next unlock.
    for (QAbstractButton* button : m_lockedButtons) m_hints.insert(button, button->toolTip());
    const QWidget* doctorGb = m_right.doctorGb;
    // The order must match DropTarget, because dropFilter uses the enum value as the index.
    for (QWidget* target : std::initializer_list<QWidget*>{
             m_strip.root, m_lower.multiRomPage, m_right.doctorGb, m_upper.searchDirList}) {
        // The "Doctor GB" group takes its drops through the link's own filter.
        auto* filter = target == doctorGb ? nullptr : new FileDropFilter(target);
        // Files are taken only once the deferred start is through.
        if (filter) filter->setAccepting(false);
        // The null entry for the "Doctor GB" group keeps the later targets at their index, so
        // dropFilter returns null for that group.
        m_dropFilters.push_back(filter);
    }
}

void MainWindow::connectWidgets() {
    // A drag by the user is the one case where the height is read back from the widget. setSizes
    // does not emit splitterMoved, so setUpperTabsHeight does not come back through here.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        m_upperHeight = m_upper.tabs->height();
        applySplitterRule();
    });
    installWindowShortcuts(*this, m_right, m_lower, m_menus);
    connect(m_menus.clearLog, &QAction::triggered, this, [this] { m_log.clear(); });
    connect(m_menus.saveLog, &QAction::triggered, this, [this] {
        if (onSaveLog) onSaveLog();
    });
    // The MultiROM grid opens its menu itself (ListGridController). At the point asked for:
    // the mouse for a right click, the current row for the menu key.
    QTableView* library = m_upper.libraryGrid;
    // A scroll area reports this point in viewport coordinates; mapping it through the view itself
    // would shift the menu by the height of the header.
    connect(library, &QWidget::customContextMenuRequested, m_menus.library,
            [library, menu = m_menus.library](const QPoint& at) {
                menu->popup(library->viewport()->mapToGlobal(at));
            });
}

FileDropFilter* MainWindow::dropFilter(DropTarget target) const {
    return m_dropFilters.at(static_cast<std::size_t>(target));
}

ScreenGeometry MainWindow::screenGeometry() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return {};
    return {s->geometry().width(), s->geometry().height()};
}

void MainWindow::resetForStart() {
    m_upper.tabs->setCurrentIndex(static_cast<int>(UpperTab::Roms));
    m_lower.tabs->setCurrentIndex(static_cast<int>(LowerTab::MultiRom));
    for (QLabel* label :
         {m_lower.spaceLabel, m_lower.sramLabel, m_strip.spaceLabel, m_strip.sramLabel})
        label->clear();
}

void MainWindow::applyStoredState(const StoredState& state) {
    // The screen is chosen by the centre of the stored rectangle: left 100, top 50, width 800 and
    // height 600 give the point (500, 350).
    const WindowRect placed =
        fitOnScreen({state.window.left, state.window.top, state.window.width, state.window.height},
                    freeScreenAreaAt(QPoint(state.window.left + state.window.width / 2,
                                            state.window.top + state.window.height / 2)),
                    minimumWidth(), minimumHeight());
    // On a window already shown, resizing can run scaleLayout, which changes the split height and
    // the columns. The stored values for those are therefore applied further down, after the
    // resize.
    resize(placed.width, placed.height);
    move(placed.left, placed.top);
    // The normal size and place are set first, so that leaving the maximized state has them to
    // return to.
    if (state.window.maximized) setWindowState(windowState() | Qt::WindowMaximized);
    setUpperTabsHeight(state.splitHeight);
    m_upper.searchDirList->clear();
    m_upper.searchDirList->addItems(state.searchDirs);
    applyWidths(m_upper.libraryGrid, state.libraryWidths);
    m_libraryWidthsStored = anyWidthStored(state.libraryWidths);
    applyWidths(m_lower.multiRomGrid, state.multiRomWidths);
    applyWidths(m_upper.sramGrid, state.sramWidths);
    m_sramWidthsStored = anyWidthStored(state.sramWidths);
    setHorizontalScrollBars(state.settings.HorzBars);
}

void MainWindow::prepareLayout() {
    m_right.portLabel->clear();
    // The layout references and the splitter rule need real sizes; showEvent takes them.
}

// The zero timer fires once control is back in the event loop, and not at all if the window has
// been destroyed by then. The callback is looked up only at that moment, so it may be set after
// this call.
void MainWindow::startDeferredTimer() {
    QTimer::singleShot(kDeferredStartMs, this, [this] {
        if (onDeferredStart) onDeferredStart();
    });
}

QStringList MainWindow::searchDirs() const {
    QStringList dirs;
    for (int i = 0; i < m_upper.searchDirList->count(); ++i)
        dirs << m_upper.searchDirList->item(i)->text();
    return dirs;
}

void MainWindow::collectState(StateToSave& state) const {
    state.splitHeight = upperTabsHeight();
    state.window.maximized = isMaximized();
    // A maximized window leaves the four numbers as the caller filled them, so the screen-filling
    // size does not replace the normal one. pos() includes the frame and width() and height() do
    // not, which matches move() and resize() in applyStoredState.
    if (!state.window.maximized) {
        state.window.top = pos().y();
        state.window.left = pos().x();
        state.window.height = height();
        state.window.width = width();
    }
    state.searchDirs = searchDirs();
    readWidths(m_upper.libraryGrid, state.libraryWidths);
    readWidths(m_lower.multiRomGrid, state.multiRomWidths);
    readWidths(m_upper.sramGrid, state.sramWidths);
}

// Calls are not counted: a second enterBusy only locks the controls again, and the first leaveBusy
// ends the busy state. The check keeps a repeated call from stacking a second wait cursor.
void MainWindow::enterBusy() {
    if (!m_state.busy) {
        m_state.busy = true;
        const QRect main = frameGeometry();
        // Centres the splash on the window with its frame: left 100, width 800 and a splash 200
        // wide give x = 100 + 400 - 100 = 400.
        m_splash->move(main.left() + main.width() / 2 - m_splash->width() / 2,
                       main.top() + main.height() / 2 - m_splash->height() / 2);
        m_splash->show();
        m_splash->raise();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorOverridden = true;
    }
    lockControls();
}

void MainWindow::leaveBusy() {
    if (m_state.busy) {
        m_state.busy = false;
        m_splash->hide();
    }
    // The cursor has its own flag, so exactly the one pushed by enterBusy is taken off, even if
    // m_state.busy was changed elsewhere in between.
    if (m_cursorOverridden) {
        QApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
    unlockControls();
}

void MainWindow::showProgress(double fraction) {
    if (m_state.busy) m_splash->showProgress(fraction);
}

void MainWindow::lockControls() {
    for (QAbstractButton* button : m_lockedButtons) {
        button->setEnabled(false);
        button->setToolTip(QString());
    }
    // Handle 1 lies between the two panes; handle 0 belongs to the first pane and is always
    // hidden.
    m_splitter->handle(1)->setCursor(Qt::ArrowCursor);
    setFilesAccepted(false);
}

// Each button comes back enabled whatever its state was before the lock.
void MainWindow::unlockControls() {
    for (QAbstractButton* button : m_lockedButtons) {
        button->setEnabled(true);
        button->setToolTip(m_hints.value(button));
    }
    m_splitter->handle(1)->setCursor(Qt::SplitVCursor);
    setFilesAccepted(true);
}

// The filters are set on each call, but the signal goes out only on a change. The flag is stored
// first, so a slot that asks filesAccepted() gets the new value. It starts false, so the first
// unlock announces true.
void MainWindow::setFilesAccepted(bool accepted) {
    for (FileDropFilter* filter : m_dropFilters)
        if (filter) filter->setAccepting(accepted);
    if (accepted == m_filesAccepted) return;
    m_filesAccepted = accepted;
    Q_EMIT filesAcceptedChanged(accepted);
}

void MainWindow::repaintLibraryGrid() {
    m_upper.libraryGrid->viewport()->update();
}

void MainWindow::setHorizontalScrollBars(bool allowed) {
    const Qt::ScrollBarPolicy policy = allowed ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    for (QTableView* grid : {m_upper.libraryGrid, m_upper.sramGrid, m_lower.multiRomGrid})
        grid->setHorizontalScrollBarPolicy(policy);
}

void MainWindow::bringToFront() {
    if (isMinimized()) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        showNormal();
    }
    raise();
    activateWindow();
}

// The wanted height is remembered even when the splitter cannot grant it. With a splitter 500 high
// and a handle of 4, a height of 300 leaves 196 for the lower area. A height of 480 would leave
// 16, which is raised to 36; the sum is then too large and QSplitter shrinks both in proportion.
void MainWindow::setUpperTabsHeight(int height) {
    m_upperHeight = height;
    // Before the first show the splitter has no real size to divide yet; showEvent applies it.
    if (!m_shown) return;
    const int available = m_splitter->height() - m_splitter->handleWidth();
    m_splitter->setSizes({height, std::max(kMinimumPane, available - height)});
}

int MainWindow::upperTabsHeight() const {
    return m_upperHeight;
}

void MainWindow::applySplitterRule() {
    if (!m_shown) return;
    // The test uses the remembered height, not the pane's present one, which the splitter may have
    // squeezed. Exactly one of the tab set and the strip is left showing.
    const bool fit = lowerTabsFit(height(), upperTabsHeight());
    m_lower.tabs->setVisible(fit);
    m_strip.root->setVisible(!fit);
}

bool MainWindow::lowerTabsShown() const {
    // isHidden tells only whether the tab set itself was hidden; isVisible would also be false
    // while the whole window is not shown.
    return !m_lower.tabs->isHidden();
}

int MainWindow::libraryGridWidth() const {
    return m_upper.tabs->currentWidget()->width();
}

int MainWindow::sramGridWidth() const {
    // Every page of the tab set has the same width, the SRAM grid only its margins less; asking
    // the grid itself would give a stale width while its page is not the current one.
    const QMargins margins = m_upper.sramGrid->parentWidget()->layout()->contentsMargins();
    return libraryGridWidth() - margins.left() - margins.right();
}

// Takes the height with the frame, the same measure scaleLayout passes as windowHeight; the two
// must stay alike for the comparison to hold.
void MainWindow::takeLayoutRefs() {
    m_state.layoutRefs = {libraryGridWidth(), sramGridWidth(), frameGeometry().height()};
}

void MainWindow::scaleLayout() {
    if (!m_shown) return;
    ResizeInput in;
    in.windowHeight = frameGeometry().height();
    in.clientHeight = height();
    in.upperTabsHeight = upperTabsHeight();
    in.libraryGridWidth = libraryGridWidth();
    in.sramGridWidth = sramGridWidth();
    in.refs = m_state.layoutRefs;
    const ResizePlan plan = planResize(in);
    if (plan.scaled) {
        setUpperTabsHeight(plan.scaledUpperHeight);
        scaleColumns(m_upper.libraryGrid, plan.libraryFactor);
        scaleColumns(m_lower.multiRomGrid, plan.libraryFactor);
        scaleColumns(m_upper.sramGrid, plan.sramFactor);
        // The references move only when the plan scales. Otherwise the next resize is measured
        // against the same old sizes, so small steps add up instead of getting lost.
        m_state.layoutRefs = plan.refs;
    }
    // Needed without scaling too, since the window's height alone can decide whether the lower
    // tabs fit.
    applySplitterRule();
    // The plan may end at another height than the scaled one; the splitter is then set again and
    // the choice between tabs and strip repeated for that height.
    if (plan.scaled && plan.finalUpperHeight != plan.scaledUpperHeight) {
        setUpperTabsHeight(plan.finalUpperHeight);
        applySplitterRule();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events also come when the window is shown again later; the set-up below runs once. The
    // flag has to be set before it, because setUpperTabsHeight and applySplitterRule return early
    // without it.
    if (m_shown) return;
    m_shown = true;
    // Only now do the grids have their real sizes: the stored height is applied and the
    // references for the resize rule are taken from what is really on screen.
    setUpperTabsHeight(m_upperHeight);
    takeLayoutRefs();
    applySplitterRule();
    adaptToColourDepth(screen() ? screen()->depth() : 32);
    // Called last, so the listener finds the window laid out and its colours chosen.
    if (onFirstShow) onFirstShow();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    scaleLayout();
}

// A change of depth, for instance on another screen, is noticed at the next paint. At an unchanged
// depth the call returns at once, so the repaints it causes do not start it again.
void MainWindow::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (screen()) adaptToColourDepth(screen()->depth());
}

// The stored depth starts at -1, so the first call gets through. The new colours are in place
// before the signal, for slots that read displayColours().
void MainWindow::adaptToColourDepth(int depth) {
    if (depth == m_colourDepth) return;
    m_colourDepth = depth;
    m_colours = coloursForDepth(depth);
    const QColor off = fromBgr(m_colours.ledOffSegment);
    m_lower.gameCounter->setOffColour(off);
    m_strip.gameCounter->setOffColour(off);
    Q_EMIT displayColoursChanged();
}

// Without an onCloseRequested callback the window simply closes. onClose runs while the window is
// still there, so its state can still be collected.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (onCloseRequested && !onCloseRequested()) {
        event->ignore();
        return;
    }
    if (onClose) onClose();
    event->accept();
}

}  // namespace talvik::ui
