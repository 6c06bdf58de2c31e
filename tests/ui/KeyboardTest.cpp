// The main window without a mouse: the usual shortcuts, the menu key on every control that has
// a menu, a ring around the focused control, and Ctrl+C still the abort key.
#include "multirom/MultiRomList.h"
#include "support/TestSupport.h"
#include "tests/support/FileDialogAnswerer.h"
#include "tests/ui/ThrowawayHome.h"
#include "ui/FocusRing.h"
#include "ui/LogPane.h"
#include "ui/LowerPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/PopupMenus.h"
#include "ui/RightColumn.h"
#include "ui/ShellSession.h"
#include "ui/UpperTabs.h"

#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using talvik::ui::ShellSession;

// Sends simulated keys to a started session and checks what the window, the library and the log
// show afterwards. Qt Test runs init and cleanup around every case and every data row, so each
// begins with a fresh home holding one game in one search folder. Cases put the focus on a control
// before pressing a key, because the focused control decides what the key may do. Where a key
// should bring up a file dialog, an object that answers it is created before the key is sent.
class KeyboardTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;
    // Declared after m_home so that it is destroyed first: the session runs on files inside that
    // home.
    std::unique_ptr<ShellSession> m_session;
    QString m_games;

    talvik::ui::MainWindow& window() { return m_session->window(); }
    // Writes the ROM into the search folder and adds it straight to the MultiROM list, without a
    // scan. The title is also the file name, so a second call with the same title overwrites the
    // first file. A failed QVERIFY returns only from this helper; the calling case carries on.
    void addGame(const char* title, quint8 seed) {
        const QString path = m_games + QLatin1Char('/') + QLatin1String(title) + ".gb";
        talvik::test::writeFile(path, talvik::test::makeTitledRom(title, seed));
        QVERIFY(m_session->multiRomTab().list().AddFile(path, true));
        // Nothing to ask about when the window closes at the end of the case.
        m_session->multiRomTab().markListSaved();
    }
    // The focus may arrive only after some events, so this polls until it has. The widget must be
    // on a visible tab page, or the wait runs out.
    void focusOn(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
        m_games = m_home->filePath(QStringLiteral("games"));
        QVERIFY(QDir().mkpath(m_games));
        // The game and the settings naming its folder must be on disk before the session starts;
        // f5RescansTheSearchDirs relies on finding exactly this one game.
        talvik::test::writeFile(m_games + QStringLiteral("/first.gb"),
                                talvik::test::makeTitledRom("FIRST", 1));
        m_home->writeSettings(talvik::ui::test::oneSearchDirSection(m_games));
        m_session = m_home->startedSession();
        QVERIFY(m_session);
        QTRY_VERIFY(m_session->state().ready);
        window().activateWindow();
        // Without an active window QApplication::focusWidget() is null, and every focusOn would
        // fail.
        QVERIFY(QTest::qWaitForWindowActive(&window()));
    }
    void cleanup() {
        window().close();
        // The session goes before the next init replaces m_home and with it the folder the session
        // uses.
        m_session.reset();
    }

    void shortcutsPressTheirButtons_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("listed");  // a game in the list, which saving needs
        QTest::newRow("Ctrl+O loads a list")
            << QKeySequence(QKeySequence::Open) << false << "tmr" << false;
        QTest::newRow("Ctrl+S saves it")
            << QKeySequence(QKeySequence::Save) << true << "tmr" << true;
        // Both save rows expect a saving dialog; only the suffix, gbc against tmr, tells them
        // apart.
        QTest::newRow("Ctrl+Shift+S saves the image")
            << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << true << "gbc" << true;
    }
    void shortcutsPressTheirButtons() {
        QFETCH(QKeySequence, keys);
        QFETCH(bool, saving);
        QFETCH(QString, suffix);
        QFETCH(bool, listed);
        if (listed) addGame("LISTED", 2);
        focusOn(window().upperTabs().libraryGrid);
        {
            // The braces end this answerer before the second one is made below, so the two never
            // wait for a dialog together.
            talvik::test::FileDialogAnswerer answer{QString()};
            QTest::keySequence(&window(), keys);
            QVERIFY2(answer.answered(), qPrintable(answer.failure()));
            QCOMPARE(answer.saving, saving);
            QCOMPARE(answer.defaultSuffix, suffix);
        }
        // Locked, the key does what its locked button does: nothing.
        window().lockControls();
        talvik::test::FileDialogAnswerer none{QString()};
        QTest::keySequence(&window(), keys);
        // That nothing happens cannot be polled for, so a late dialog gets 50 ms to show itself.
        QTest::qWait(50);
        QVERIFY(!none.cameUp());
        window().unlockControls();
    }

    // Compares the whole list in menu order, so adding, moving or renaming an action with a
    // shortcut means changing the expected list. Actions without a shortcut are skipped.
    // PortableText keeps the key names the same on every platform and in every language.
    void menusShowTheirKeys() {
        QStringList shown;
        for (const QAction* action : window().menus().multiRom->actions())
            if (!action->shortcut().isEmpty())
                shown << action->text() + QLatin1Char(' ') +
                             action->shortcut().toString(QKeySequence::PortableText);
        QCOMPARE(shown, (QStringList{"Load List Ctrl+O", "Save List Ctrl+S", "Remove ROM Del",
                                     "Undo Ctrl+Z", "Save MultiROM to disk Ctrl+Shift+S"}));
    }

    void f5RescansTheSearchDirs() {
        QCOMPARE(m_session->library().rows.count(), 1);
        talvik::test::writeFile(m_games + QStringLiteral("/second.gb"),
                                talvik::test::makeTitledRom("SECOND", 3));
        // The focus is away from the library grid, so F5 has to work from elsewhere in the window.
        focusOn(window().lowerTabs().multiRomGrid);
        QTest::keyClick(&window(), Qt::Key_F5);
        QTRY_COMPARE(m_session->library().rows.count(), 2);
    }

    // Five controls times two keys gives ten rows. Both names are object names, looked up with
    // findChild.
    void theMenuKeyOpensTheMenuOfTheFocusedControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("shiftF10");
        for (const bool shiftF10 : {false, true}) {
            const char* key = shiftF10 ? "Shift+F10" : "menu key";
            QTest::addRow("library grid, %s", key) << "SortGrid1"
                                                   << "LibraryMenu" << shiftF10;
            QTest::addRow("MultiROM grid, %s", key) << "StringGrid1"
                                                    << "MultiRomMenu" << shiftF10;
            QTest::addRow("SRAM grid, %s", key) << "StringGrid2"
                                                << "SramMenu" << shiftF10;
            QTest::addRow("log, %s", key) << "LogPane"
                                          << "LogMenu" << shiftF10;
            QTest::addRow("search dirs, %s", key) << "SearchDirList"
                                                  << "SearchDirMenu" << shiftF10;
        }
    }
    void theMenuKeyOpensTheMenuOfTheFocusedControl() {
        QFETCH(QString, control);
        QFETCH(QString, menu);
        QFETCH(bool, shiftF10);
        // Gives the MultiROM grid a row. In an empty table index(0, 0) is invalid and its
        // rectangle empty, so the position check could not pass.
        addGame("LISTED", 2);
        QWidget* target = window().findChild<QWidget*>(control);
        QVERIFY(target);
        QTabWidget* upper = window().upperTabs().tabs;
        // Brings the page holding the control to the front, as a hidden control cannot take the
        // focus. isAncestorOf is false for the widget itself, hence the second test. A control
        // outside these tabs changes nothing.
        for (int page = 0; page < upper->count(); ++page)
            if (upper->widget(page)->isAncestorOf(target) || upper->widget(page) == target)
                upper->setCurrentIndex(page);
        auto* popup = window().findChild<QMenu*>(menu);
        // A menu already open would satisfy the later wait without any key.
        QVERIFY(popup && !popup->isVisible());
        focusOn(target);
        QRect current = target->rect();
        if (auto* view = qobject_cast<QTableView*>(target)) {
            view->setCurrentIndex(view->model()->index(0, 0));
            // visualRect counts from the viewport, which starts below the header. With a header 20
            // pixels high, a cell at y 0 there lies at y 20 in the view.
            current = view->visualRect(view->currentIndex())
                          .translated(view->viewport()->mapTo(view, QPoint(0, 0)));
        }
        if (shiftF10)
            QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
        else
            QTest::keyClick(target, Qt::Key_Menu);
        QTRY_VERIFY(popup->isVisible());
        // It opens at the current row, not wherever the mouse happens to be.
        const QRect at(target->mapToGlobal(current.topLeft()), current.size());
        QVERIFY2(at.contains(popup->pos()),
                 qPrintable(
                     QStringLiteral("%1,%2 outside").arg(popup->pos().x()).arg(popup->pos().y())));
        popup->close();
    }

    void deleteAndInsertOnTheSearchDirList() {
        QTabWidget* upper = window().upperTabs().tabs;
        upper->setCurrentIndex(static_cast<int>(talvik::ui::UpperTab::SearchDirs));
        QListWidget* list = window().upperTabs().searchDirList;
        focusOn(list);
        {
            talvik::test::FileDialogAnswerer answer{QString()};
            QTest::keyClick(list, Qt::Key_Insert);
            QVERIFY2(answer.answered(), qPrintable(answer.failure()));
        }
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Delete);
        // The list starts with one folder, so zero after a single Delete also shows that the
        // Insert dialog added none.
        QCOMPARE(list->count(), 0);
        QVERIFY(talvik::test::logMessages(m_session->log().lines())
                    .contains("SearchDir \"" + m_games + "\" removed."));
    }

    void ctrlCStaysTheAbortKey() {
        focusOn(window().lowerTabs().multiRomGrid);
        // Ctrl+Shift+C goes first, while the flag is still clear; after Ctrl+C the check would
        // prove nothing.
        QTest::keyClick(window().lowerTabs().multiRomGrid, Qt::Key_C,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!m_session->state().abortRequested);
        QTest::keyClick(window().lowerTabs().multiRomGrid, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(m_session->state().abortRequested);
    }

    void theFocusRingGoesWhereTabGoes() {
        focusOn(window().upperTabs().libraryGrid);
        QCOMPARE(window().focusRing().around(), window().upperTabs().libraryGrid);
        // Each Tab goes to the widget focused at that moment and must move on, so a grid that kept
        // Tab for its own cells would fail here. The ring is compared without waiting, so it has
        // to follow at once.
        for (int i = 0; i < 6; ++i) {
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now && now != before);
            QCOMPARE(window().focusRing().around(), now);
        }
    }
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
