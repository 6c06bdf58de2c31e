/*
 * Exercises a real MainWindow alone, with simulated input and direct calls, and checks the effect
 * on its controls, layout, colours and log pane. The window, the log and the tests share one
 * AppState: the window writes the busy flag, the abort request and the layout references there,
 * and the tests read them back or preset them. QtTest runs init() and cleanup() around each test
 * function and each data row, so a test starts from a new window at 800 x 550 with files still
 * refused. Tests that need dropped files accepted have to call unlockControls() or leaveBusy()
 * first.
 */
#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "app/WindowLayout.h"
#include "ui/FileDropFilter.h"
#include "ui/FittingLabel.h"
#include "ui/LedCounter.h"
#include "ui/LogPane.h"
#include "ui/MainWindow.h"
#include "ui/SplashWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <set>

using talvik::ui::MainWindow;

namespace {

// Every control the program itself has disabled; the tab bars' own scroll arrows do not count.
std::set<QString> explicitlyDisabled(const QWidget& root) {
    // WA_ForceDisabled is set on a widget that was disabled by a call of its own, not on children
    // that are merely greyed with their parent. The result therefore names the places where the
    // window called for the lock. Widgets without an object name appear under their class name,
    // and several of one class merge into one entry.
    std::set<QString> names;
    for (const QWidget* w : root.findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_ForceDisabled) && !qobject_cast<QTabBar*>(w->parentWidget()))
            names.insert(w->objectName().isEmpty()
                             ? QString::fromLatin1(w->metaObject()->className())
                             : w->objectName());
    return names;
}

// Compared for equality, so a button that is locked without standing here fails the test just as
// one that stands here and stays usable. CompactFlashMultiRomButton is left out on purpose: the
// busy test checks that it stays enabled.
const std::set<QString> kLockedButtons = {"RescanSearchDirsButton",
                                          "RescanIniFilesButton",
                                          "OptionsButton",
                                          "LoadListButton",
                                          "FlashMultiRomButton",
                                          "AddPatchButton",
                                          "SaveListButton",
                                          "PcToSramButton",
                                          "SramToPcButton",
                                          "BuildImageButton",
                                          "ClearListButton",
                                          "DeletePatchButton",
                                          "PatchesFlashMultiRomButton",
                                          "DeleteFromListButton"};
// The drop targets whose files the window's own filters take; the "Doctor GB" group's are the
// link's (see filesAcceptedChanged).
const talvik::ui::DropTarget kFileTargets[] = {talvik::ui::DropTarget::CompactStrip,
                                               talvik::ui::DropTarget::MultiRom,
                                               talvik::ui::DropTarget::SearchDirs};

}  // namespace

class MainWindowTest final : public QObject {
    Q_OBJECT

    talvik::AppState m_state;
    // Time stands still unless a test sets it, which makes the stamps in the log predictable.
    talvik::ManualTickSource m_ticks{0};
    talvik::NullEventPump m_pump;
    std::unique_ptr<talvik::Log> m_log;
    // Declared after the state and the log it is built on, so that it is also destroyed before
    // them if cleanup() has not run.
    std::unique_ptr<MainWindow> m_window;

private Q_SLOTS:
    void init() {
        // The test object lives through all tests, so the state is reset before the window is
        // built on it. Otherwise a busy flag, an abort request or layout references left by the
        // previous test would leak into the next.
        m_state = {};
        m_log = std::make_unique<talvik::Log>(m_ticks, m_pump);
        m_window = std::make_unique<MainWindow>(m_state, *m_log);
        // The resize tests calculate from this size, for example 550 + 9 = 559 in
        // aLowResizeShrinksTheUpperTabsInstead().
        m_window->resize(800, 550);
        m_window->show();
        // Showing a window is asynchronous on most platforms; positions and sizes are only worth
        // comparing once it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // The window goes first because it was constructed with a reference to the log.
        m_window.reset();
        m_log.reset();
    }

    void gridsCarryTheirNamesAndTitles() {
        // The library grid and the MultiROM grid have to show the same nine titles in the same
        // order, so one expected list serves both.
        for (const char* name : {"SortGrid1", "StringGrid1"}) {
            auto* grid = m_window->findChild<QTableView*>(QLatin1String(name));
            QVERIFY2(grid, name);
            QStringList titles;
            for (int i = 0; i < grid->model()->columnCount(); ++i)
                titles << grid->model()->headerData(i, Qt::Horizontal).toString();
            QCOMPARE(titles, QStringList({"Title", "File", "CRC", "CC", "CGB", "SGB", "MBit",
                                          "SRAM", "Share"}));
            QVERIFY(grid->horizontalHeader()->sectionsMovable());
        }
        auto* sram = m_window->findChild<QTableView*>(QStringLiteral("StringGrid2"));
        QVERIFY(sram);
        QCOMPARE(sram->model()->columnCount(), 2);
        QCOMPARE(sram->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("ROM Title"));
        QCOMPARE(sram->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("SRAM"));
        QCOMPARE(m_window->minimumSize(), QSize(640, 430));
        QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("TALVIK")));
    }

    void dropTargetsStartRefusingFilesButEnabled() {
        // Refusing files at the start is a state of the drop filters alone: no control is
        // disabled, and yet none of the filters accepts anything.
        QVERIFY(explicitlyDisabled(*m_window).empty());
        QVERIFY(!m_window->filesAccepted());
        for (const auto target : kFileTargets) QVERIFY(!m_window->dropFilter(target)->accepting());
    }

    void busyLocksExactlyTheListedControls() {
        const auto compactFlash =
            m_window->findChild<QAbstractButton*>("CompactFlashMultiRomButton");
        // Kept from before the lock, because locking empties the tooltips of the locked buttons
        // and this one has to keep its text.
        const QString compactHint = compactFlash->toolTip();
        // A new window refuses files already, so without this call enterBusy() would have no
        // change to announce. It comes before the spy is made, so its own signal is not in the
        // counts below.
        m_window->unlockControls();
        QSignalSpy accepted(m_window.get(), &MainWindow::filesAcceptedChanged);
        m_window->enterBusy();
        // Exactly the buttons: the grids, the "Doctor GB" group and the compact strip with its
        // button stay usable, and only dropped files are refused.
        QCOMPARE(explicitlyDisabled(*m_window), kLockedButtons);
        for (const auto target : kFileTargets) QVERIFY(!m_window->dropFilter(target)->accepting());
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.at(0).at(0).toBool(), false);
        // isEnabledTo() looks at the parents up to the window as well. It catches a control that
        // is greyed because a group around it was disabled, which the set of explicitly disabled
        // names would show only under the group's name.
        for (QWidget* w : {static_cast<QWidget*>(m_window->lowerTabs().multiRomGrid),
                           static_cast<QWidget*>(m_window->rightColumn().doctorGb),
                           m_window->compactStrip().root, static_cast<QWidget*>(compactFlash)})
            QVERIFY(w->isEnabledTo(m_window.get()));
        for (const QString& name : kLockedButtons)
            QVERIFY2(m_window->findChild<QAbstractButton*>(name)->toolTip().isEmpty(),
                     qPrintable(name));
        QCOMPARE(compactFlash->toolTip(), compactHint);
        // Handle 0 of a QSplitter is always hidden; handle 1 is the one between the upper and the
        // lower part. The arrow cursor shows that it cannot be dragged while busy.
        QCOMPARE(m_window->splitter()->handle(1)->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(m_state.busy);

        m_window->leaveBusy();
        QVERIFY(explicitlyDisabled(*m_window).empty());
        QVERIFY(m_window->filesAccepted());
        // The second signal is the one from leaveBusy(): one announcement for each change.
        QCOMPARE(accepted.count(), 2);
        // The tooltips emptied by the lock have to come back with their own texts, checked here on
        // two of the buttons.
        QCOMPARE(m_window->findChild<QAbstractButton*>("LoadListButton")->toolTip(),
                 QStringLiteral("Load MultiROM-list."));
        QCOMPARE(m_window->findChild<QAbstractButton*>("PcToSramButton")->toolTip(),
                 QStringLiteral("Transfer SRAM-file from PC to selected game."));
        QCOMPARE(m_window->splitter()->handle(1)->cursor().shape(), Qt::SplitVCursor);
        QVERIFY(!m_state.busy);
    }

    void dropsReachOnlyUnlockedTargets() {
        // Runs parallel to kFileTargets: entry i has to be the widget that the filter of target i
        // watches. Changing the order of one array without the other would send the drop to the
        // wrong widget.
        const QWidget* widgets[] = {m_window->compactStrip().root,
                                    m_window->lowerTabs().multiRomPage,
                                    m_window->upperTabs().searchDirList};
        for (std::size_t i = 0; i < std::size(kFileTargets); ++i) {
            auto* target = const_cast<QWidget*>(widgets[i]);
            talvik::ui::FileDropFilter* filter = m_window->dropFilter(kFileTargets[i]);
            QSignalSpy dropped(filter, &talvik::ui::FileDropFilter::filesDropped);
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/roms/tetris.gb"))});
            // A drop arrives like Qt delivers it: an enter first, then the drop itself.
            auto drop = [&] {
                QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
                // sendEvent() delivers before it returns, so the spy can be read right after
                // drop() without waiting.
                QApplication::sendEvent(target, &enter);
                QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
                QApplication::sendEvent(target, &event);
            };
            // The previous round left the window unlocked, so each round locks it again before
            // trying the refused drop. The same spy then counts 0 after the locked drop and 1
            // after the unlocked one.
            m_window->lockControls();
            drop();
            QCOMPARE(dropped.count(), 0);
            m_window->unlockControls();
            drop();
            QCOMPARE(dropped.count(), 1);
            QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList{"/roms/tetris.gb"});
        }
    }

    void busyShowsTheSplashCentredOverTheWindow() {
        m_window->enterBusy();
        talvik::ui::SplashWindow& splash = m_window->splash();
        QVERIFY(splash.isVisible());
        QCOMPARE(splash.size(), QSize(625, 75));
        const QRect main = m_window->frameGeometry();
        // 312 and 37 are the halves of 625 and 75 in whole numbers. With a frame 800 wide whose
        // left edge is at 0, the splash starts at 400 - 312 = 88.
        QCOMPARE(splash.pos(),
                 QPoint(main.left() + main.width() / 2 - 312, main.top() + main.height() / 2 - 37));
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // A nested enter must not stack a second hourglass that one leave cannot undo.
        m_window->enterBusy();
        // Enters are not counted: one leave ends the busy state however many enters came before
        // it.
        m_window->leaveBusy();
        QVERIFY(!splash.isVisible());
        QVERIFY(!QApplication::overrideCursor());
    }

    void leaveBusyWithoutEnterOnlyUnlocks() {
        // Nothing was entered, so there is neither a splash nor an override cursor to take back,
        // and the call still has to leave the window unlocked.
        m_window->leaveBusy();
        QVERIFY(explicitlyDisabled(*m_window).empty());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!m_window->splash().isVisible());
    }

    // At the smallest size, with the longest texts the labels show, no text is cut: labels and
    // buttons get the room they ask for, the space labels fit by drawing smaller.
    void atTheSmallestSizeNoTextIsCut_data() {
        QTest::addColumn<bool>("compactStrip");
        QTest::newRow("lower tabs") << false;
        QTest::newRow("compact strip") << true;
    }
    void atTheSmallestSizeNoTextIsCut() {
        QFETCH(bool, compactStrip);
        m_window->resize(m_window->minimumSize());
        // The window system may apply the new size later, so the comparison is retried until it
        // holds.
        QTRY_COMPARE(m_window->size(), QSize(640, 430));
        const talvik::ui::LowerTabs& lower = m_window->lowerTabs();
        const talvik::ui::CompactStrip& strip = m_window->compactStrip();
        for (QLabel* rom : {lower.spaceLabel, strip.spaceLabel})
            rom->setText(QStringLiteral("ROM: 63.75 Mbit used. 59.75 MBit too much."));
        for (QLabel* ram : {lower.sramLabel, strip.sramLabel})
            ram->setText(QStringLiteral("RAM: 1472 kbit SRAM used. 448 kbit too much"));
        m_window->rightColumn().portLabel->setText(QStringLiteral("$03BC/EPP"));
        m_window->rightColumn().progressLabel->setText(QStringLiteral("MultiROM flashed OK"));
        // Of the 430 pixels, 420 leave 10 below the upper tabs, too few for the lower tabs, so the
        // compact strip shows. 300 leave 130, and the lower tabs stay.
        m_window->setUpperTabsHeight(compactStrip ? 420 : 300);
        m_window->applySplitterRule();
        QCOMPARE(m_window->lowerTabsShown(), !compactStrip);

        QTabWidget* upper = m_window->upperTabs().tabs;
        // Only the current page of a tab widget is visible, so each page is brought up in turn and
        // the whole window is measured again.
        for (int tab = 0; tab < upper->count(); ++tab) {
            upper->setCurrentIndex(tab);
            // Layouts are recalculated through posted events; without this the widths could still
            // be those from before the page or the texts changed.
            QApplication::processEvents();
            for (const QWidget* w : m_window->findChildren<QWidget*>()) {
                // Skips the pages behind the current tab and whichever of lower tabs and compact
                // strip is hidden, since their widths mean nothing now.
                if (!w->isVisibleTo(m_window.get())) continue;
                const QString where = w->objectName() + QStringLiteral(" on tab %1").arg(tab);
                // Tested before the plain label, because a fitting label may be narrower than its
                // text at full size. What counts for it is whether the text had to be shortened.
                if (const auto* fitting = qobject_cast<const talvik::ui::FittingLabel*>(w)) {
                    QVERIFY2(!fitting->shortened(), qPrintable(where));
                } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
                    // A label that wraps is allowed to be narrower than its text, and an empty one
                    // has nothing to cut.
                    if (label->text().isEmpty() || label->wordWrap()) continue;
                    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(where));
                } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
                    if (button->text().isEmpty()) continue;
                    QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(where));
                }
            }
        }
    }

    void splitterSwapsLowerTabsForTheCompactStrip() {
        QVERIFY(m_window->lowerTabsShown());
        QVERIFY(m_window->compactStrip().root->isHidden());
        QSplitterHandle* handle = m_window->splitter()->handle(1);
        const QPoint start = handle->rect().center();
        // Distance from the middle of the handle to the bottom edge of the window, so the drag
        // ends at the very bottom whatever height the layout gave the upper tabs.
        const int below = m_window->height() - handle->mapTo(m_window.get(), start).y();

        // Dragging the splitter down until under 47 pixels are left below the upper tabs.
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // Mouse positions are relative to the handle itself, hence the offset from its centre and
        // not a point in the window.
        QTest::mouseMove(handle, start + QPoint(0, below));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, below));
        QVERIFY(m_window->height() - m_window->upperTabsHeight() < 47);
        QVERIFY(!m_window->lowerTabsShown());
        QVERIFY(!m_window->compactStrip().root->isHidden());

        // And back up.
        const QPoint now = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, now);
        QTest::mouseMove(handle, now - QPoint(0, 200));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, now - QPoint(0, 200));
        QVERIFY(m_window->height() - m_window->upperTabsHeight() >= 47);
        QVERIFY(m_window->lowerTabsShown());
        QVERIFY(m_window->compactStrip().root->isHidden());
    }

    void resizeScalesTheUpperTabsAndColumns() {
        m_window->setUpperTabsHeight(320);
        auto* library = m_window->findChild<QTableView*>(QStringLiteral("SortGrid1"));
        auto* multiRom = m_window->findChild<QTableView*>(QStringLiteral("StringGrid1"));
        auto* sram = m_window->findChild<QTableView*>(QStringLiteral("StringGrid2"));
        library->horizontalHeader()->resizeSection(0, 100);
        multiRom->horizontalHeader()->resizeSection(1, 60);
        sram->horizontalHeader()->resizeSection(0, 100);
        const int libraryWidth = library->width();
        // layoutRefs holds the library grid's width, the SRAM grid's width and the frame height,
        // in that order, as the sizes the next scaling starts from.
        const int sramWidth = m_state.layoutRefs[1];
        QVERIFY(sramWidth > 0 && sramWidth < libraryWidth);
        // Sets the starting sizes by hand, so that the factors expected below follow from known
        // numbers.
        m_state.layoutRefs = {libraryWidth, sramWidth, m_window->frameGeometry().height()};

        m_window->resize(800 + libraryWidth, 550);  // the library grid doubles in width
        // All the extra width goes to the library grid, which makes its factor exactly 2: a column
        // of 100 becomes 200 and one of 60 becomes 120.
        QTRY_COMPARE(library->width(), 2 * libraryWidth);
        QCOMPARE(library->horizontalHeader()->sectionSize(0), 200);
        QCOMPARE(multiRom->horizontalHeader()->sectionSize(1), 120);  // the library's factor
        // The SRAM grid, on a page not shown, follows its own width.
        const float sramFactor = float(sramWidth + libraryWidth) / float(sramWidth);
        // With an SRAM grid of 300 and a library grid of 600, for example, the factor would be 900
        // / 300 = 3 and the column would grow from 100 to 300.
        QCOMPARE(sram->horizontalHeader()->sectionSize(0), qRound(100 * sramFactor));
        // The height did not change, so the upper tabs keep theirs.
        QCOMPARE(m_window->upperTabsHeight(), 320);
        // The references have moved on to the new sizes; the next resize scales from here and not
        // from the first size again.
        QCOMPARE(m_state.layoutRefs, (talvik::LayoutRefs{2 * libraryWidth, sramWidth + libraryWidth,
                                                         m_window->frameGeometry().height()}));
    }

    void aLowResizeShrinksTheUpperTabsInstead() {
        m_window->setUpperTabsHeight(500);
        QCOMPARE(m_window->upperTabsHeight(), 500);
        // 550 - 500 leaves 50 pixels below, just enough for the lower tabs, so the change seen
        // after the resize comes from the resize.
        QVERIFY(m_window->lowerTabsShown());
        m_state.layoutRefs[2] = m_window->frameGeometry().height();

        // h() counts client height + 9, whatever the frame: 550 -> 559 and 430 -> 439.
        // 500 * 439 / 559 = 392.7 would leave 46 < 54 below it in h(): it becomes 439 - 54.
        m_window->resize(800, 430);
        QTRY_COMPARE(m_window->height(), 430);
        QCOMPARE(m_window->upperTabsHeight(), 385);
        // 430 - 385 leaves 45 pixels, under the limit of 47, so the compact strip takes over.
        QVERIFY(!m_window->lowerTabsShown());
        QVERIFY(!m_window->compactStrip().root->isHidden());
    }

    void ctrlCAbortsWhateverHasTheFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("aborts");
        // Each of the three widgets gets four rows, and only Ctrl without a further modifier may
        // abort. The log pane matters because a text pane has a use of its own for Ctrl+C,
        // copying, which must not swallow the abort.
        for (const char* focus : {"SortGrid1", "LogPane", "StringGrid1"}) {
            QTest::addRow("%s ctrl", focus) << focus << int(Qt::ControlModifier) << true;
            QTest::addRow("%s ctrl+shift", focus)
                << focus << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
            QTest::addRow("%s ctrl+alt", focus)
                << focus << int(Qt::ControlModifier | Qt::AltModifier) << false;
            QTest::addRow("%s plain", focus) << focus << int(Qt::NoModifier) << false;
        }
    }
    void ctrlCAbortsWhateverHasTheFocus() {
        QFETCH(QString, focus);
        QFETCH(int, modifiers);
        QFETCH(bool, aborts);
        auto* target = m_window->findChild<QWidget*>(focus);
        QVERIFY(target);
        m_window->lowerTabs().tabs->setCurrentIndex(0);
        target->setFocus();
        // The key goes straight to the target widget, so the result does not hang on the window
        // system having moved the focus.
        QTest::keyClick(target, Qt::Key_C, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_state.abortRequested, aborts);
    }

    void logMenuOpensOnTheRightButtonOnly() {
        auto* pane = m_window->findChild<talvik::ui::LogPane*>(QStringLiteral("LogPane"));
        m_window->upperTabs().tabs->setCurrentIndex(2);
        QMenu* menu = m_window->menus().log;
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Clear Log"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Save Log"));

        QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        // Checked between press and release, since the menu opens on the press.
        QVERIFY(!menu->isVisible());
        QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, QPoint(20, 20));

        // The real pointer is moved as well, because a simulated press does not have to move it
        // and the menu is expected at QCursor::pos().
        QCursor::setPos(pane->viewport()->mapToGlobal(QPoint(30, 40)));
        QTest::mousePress(pane->viewport(), Qt::RightButton, {}, QPoint(30, 40));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), QCursor::pos());
        // An open popup holds the mouse and would take input meant for later tests.
        menu->hide();
    }

    void logPaneShowsAndClearsTheLog() {
        auto* pane = m_window->findChild<talvik::ui::LogPane*>(QStringLiteral("LogPane"));
        // A tick count of 1000000 appears as the stamp 10000 in the line below.
        m_ticks.set(1000000);
        m_log->append(QStringLiteral("X-Changer found."));
        // An empty entry gives an empty line with neither bullet nor stamp, which is why the
        // expected text ends in a line break.
        m_log->append(QString());
        QCOMPARE(pane->toPlainText(), QStringLiteral("\u2022 10000: X-Changer found.\n"));
        QCOMPARE(pane->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(pane->font().pixelSize(), 18);
        // Enough lines to overflow the pane, so the scroll bar gets a range and can show that the
        // pane follows the newest line.
        for (int i = 0; i < 200; ++i) m_log->append(QStringLiteral("line %1").arg(i));
        QScrollBar* bar = pane->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        // Clearing through the menu has to empty both the pane and the log behind it.
        m_window->menus().clearLog->trigger();
        QVERIFY(pane->toPlainText().isEmpty());
        QVERIFY(m_log->lines().isEmpty());
    }

    void coloursFollowTheDisplayDepth() {
        QSignalSpy changed(m_window.get(), &MainWindow::displayColoursChanged);
        QCOMPARE(m_window->displayColours().listedRow, 0xBFFFBFu);
        QCOMPARE(m_window->lowerTabs().gameCounter->offColour(), QColor(0xa0, 0xa0, 0xa0));

        // At 8 bits the light green of listed rows gives way to grey, and the unlit segments of
        // both game counters go from 0xa0 to 0x80.
        m_window->adaptToColourDepth(8);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_window->displayColours().listedRow, 0x808080u);
        QCOMPARE(m_window->displayColours().listedRowSelected, 0x000000u);
        QCOMPARE(m_window->lowerTabs().gameCounter->offColour(), QColor(0x80, 0x80, 0x80));
        QCOMPARE(m_window->compactStrip().gameCounter->offColour(), QColor(0x80, 0x80, 0x80));

        m_window->adaptToColourDepth(8);
        QCOMPARE(changed.count(), 1);  // the same depth again changes nothing
    }

    void aLaterStartRestoresAMinimisedWindow() {
        m_window->showMinimized();
        QTRY_VERIFY(m_window->isMinimized());
        m_window->bringToFront();
        // This is the check that counts: Qt regards a minimised window as visible too, so
        // isVisible() alone would not show that it was restored.
        QTRY_VERIFY(!m_window->isMinimized());
        QVERIFY(m_window->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
