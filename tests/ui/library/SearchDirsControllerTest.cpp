// The "Search Dirs" actions: drops, the folder dialog, removing, clearing and the list's menu.
#include "app/EventPump.h"
#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "library/SearchDirs.h"
#include "ui/library/SearchDirsController.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace talvik;
using talvik::ui::library::SearchDirsController;

namespace {

// Stands in for the system dialog so that no window blocks the test. The three file methods return
// an empty optional, the same as a cancelled dialog; folder choice is the one that can be
// scripted.
class ScriptedFolderDialog final : public FileDialogPort {
public:
    std::optional<QString> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
    // Each call adds one entry to both lists, so starts.size() counts how often the dialog was
    // opened, cancelled openings included.
    std::optional<QString> chooseFolder(const QString& caption, const QString& start) override {
        captions.append(caption);
        starts.append(start);
        return answer;
    }
    // Empty means the user cancelled. An answer is not used up by a call: it holds until a test
    // sets another or resets it.
    std::optional<QString> answer;
    QStringList captions;
    QStringList starts;
};

QStringList shown(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts.append(list.item(row)->text());
    return texts;
}

// Cuts each line after its first ": " so that tests can compare the text without the prefix. A
// line with no ": " would lose its first character, since indexOf gives -1 and mid then starts at
// 1.
QStringList messages(const Log& log) {
    QStringList out;
    for (const QString& line : log.lines()) out.append(line.mid(line.indexOf(": ") + 2));
    return out;
}

// The tab's controls as a window lays them out: the list, its two buttons and its menu.
struct SearchDirsTabWidgets {
    // Declared first because the widgets and the menu below take it as parent. It is also
    // destroyed last, after the menu, which is a member and must not be deleted by its parent as
    // well.
    QWidget page;
    QListWidget* list = new QListWidget(&page);
    QToolButton* add = new QToolButton(&page);
    QToolButton* remove = new QToolButton(&page);
    QMenu menu{&page};
    QAction* addAction = menu.addAction(QStringLiteral("Add Searchdir"));
    QAction* removeAction = menu.addAction(QStringLiteral("Remove Searchdir"));
    QAction* separator = menu.addSeparator();
    QAction* clearAction = menu.addAction(QStringLiteral("Clear List"));

    SearchDirsTabWidgets() {
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(list);
        layout->addWidget(add);
        layout->addWidget(remove);
    }
    // Hands out references into this object, so it has to outlive the controller that uses them.
    // The separator is left out, as it is no action to trigger.
    talvik::ui::library::SearchDirsWidgets refs() {
        return {*list, *add, *remove, menu, *addAction, *removeAction, *clearAction};
    }
};

}  // namespace

class SearchDirsControllerTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ManualTickSource m_ticks;
    NullEventPump m_pump;
    std::unique_ptr<Log> m_log;
    library::SearchDirList m_dirs;
    ScriptedFolderDialog m_dialog;
    QString m_lastChosen;
    std::unique_ptr<SearchDirsTabWidgets> m_tab;
    SearchDirsController* m_controller = nullptr;

    // The temporary directory is shared by all tests of the run, so a name may already exist from
    // an earlier one; mkpath accepts that.
    QString folder(const QString& name) {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }
    QListWidget& list() { return *m_tab->list; }
    // Fills the model and the widget alike, so a test starts with both in step.
    void show(const QStringList& dirs) {
        m_dirs.setDirs(dirs);
        list().clear();
        list().addItems(dirs);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function. The log is built anew so that the line counts
    // start at zero, and the model, the dialog and the remembered folder go back to known values
    // before the controller is given them.
    void init() {
        m_log = std::make_unique<Log>(m_ticks, m_pump);
        m_dirs = library::SearchDirList{};
        m_dialog = ScriptedFolderDialog{};
        m_lastChosen = QStringLiteral("/start/here");
        m_tab = std::make_unique<SearchDirsTabWidgets>();
        m_controller = new SearchDirsController(m_tab->refs(), m_dirs, m_dialog, m_lastChosen,
                                                *m_log, m_tab->list);
        // Leaves blank space in the list under its few rows, which the double clicks at y = 150
        // rely on.
        m_tab->page.resize(400, 300);
        m_tab->page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_tab->page));
    }
    // Takes the widgets down while the model, the dialog and the log they were wired to still
    // exist.
    void cleanup() { m_tab.reset(); }

    void droppedFoldersAreListedFilesIgnored() {
        const QString games = folder("games");
        const QString file = m_dir.filePath("rom.gb");
        // Opening for writing creates the empty file, so the path exists on disk and can be told
        // from a folder.
        QFile(file).open(QIODevice::WriteOnly);

        m_controller->dropPaths({games, file, games});

        // No duplicate test on a drop; the file is named in the log.
        QCOMPARE(shown(list()), (QStringList{games, games}));
        QCOMPARE(m_dirs.dirs(), (QStringList{games, games}));
        QVERIFY(m_dirs.changed());
        QCOMPARE(m_log->lines().size(), 1);
        QVERIFY(m_log->lines().first().endsWith(
            QStringLiteral(" is a file, not a folder, and was not added as a Searchdir.")));
    }

    void addByButtonMenuAndDoubleClick() {
        const QString games = folder("games");
        m_dialog.answer = games;
        m_tab->add->click();
        QCOMPARE(shown(list()), QStringList{games});
        QCOMPARE(m_dialog.captions, QStringList{"Select a Searchdir"});
        QCOMPARE(m_dialog.starts, QStringList{"/start/here"});
        QCOMPARE(m_lastChosen, games);
        QCOMPARE(messages(*m_log), QStringList{"SearchDir \"" + games + "\" added."});

        // The same folder again: nothing added, nothing said, still remembered.
        m_dialog.answer = games;
        // Set to something else first, so the check below shows that a duplicate choice still
        // writes the folder back.
        m_lastChosen = QStringLiteral("/elsewhere");
        m_tab->addAction->trigger();
        QCOMPARE(shown(list()), QStringList{games});
        QCOMPARE(m_log->lines().size(), 1);
        QCOMPARE(m_lastChosen, games);

        // Spelt in other letters it is another folder here, and it is added.
        const QString more = folder("GAMES");
        m_dialog.answer = more;
        // The point lies below the single row, so this is a double click on empty space. The
        // dialog must open at the folder remembered from the previous choice.
        QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, QPoint(5, 150));
        QCOMPARE(shown(list()), (QStringList{games, more}));
        QCOMPARE(m_dialog.starts.last(), games);

        // A right double click adds nothing; a cancelled dialog changes nothing.
        QTest::mouseDClick(list().viewport(), Qt::RightButton, {}, QPoint(5, 150));
        // Three openings so far: button, menu and left double click. A fourth would mean the right
        // button had opened the dialog.
        QCOMPARE(m_dialog.starts.size(), 3);
        m_dialog.answer.reset();
        m_tab->add->click();
        QCOMPARE(shown(list()), (QStringList{games, more}));
        QCOMPARE(m_lastChosen, more);
    }

    void removeTakesTheSelectedEntries() {
        show({"/a", "/b", "/c", "/d"});
        list().item(1)->setSelected(true);
        list().item(3)->setSelected(true);
        m_tab->remove->click();
        QCOMPARE(shown(list()), (QStringList{"/a", "/c"}));
        QVERIFY(m_dirs.changed());
        // The log order shows that rows are removed from the bottom up. Taking row 1 first would
        // move "/d" from row 3 to row 2 and make the second index wrong.
        QCOMPARE(messages(*m_log),
                 (QStringList{"SearchDir \"/d\" removed.", "SearchDir \"/b\" removed."}));

        // Nothing selected: nothing removed.
        list().clearSelection();
        m_tab->removeAction->trigger();
        QCOMPARE(shown(list()), (QStringList{"/a", "/c"}));
        // A QListWidget starts with single selection and the test widgets never change that, so
        // the mode must come from the controller.
        QCOMPARE(list().selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void actionsStartFromWhatTheListShows() {
        // The window fills the widget from the stored settings, not through the controller.
        list().addItems({"/stored", "/other"});
        // The model is still empty here while the widget shows two rows. Ending with "/other" in
        // the model proves that the controller reads the widget before it removes.
        list().item(0)->setSelected(true);
        m_tab->remove->click();
        QCOMPARE(m_dirs.dirs(), QStringList{"/other"});
        QCOMPARE(messages(*m_log), QStringList{"SearchDir \"/stored\" removed."});

        // "/third" is put into the widget alone. A duplicate check against an outdated model would
        // miss it and list the folder twice.
        list().addItem(QStringLiteral("/third"));
        m_dialog.answer = QStringLiteral("/third");
        m_tab->add->click();
        QCOMPARE(shown(list()), (QStringList{"/other", "/third"}));
    }

    void clearListEmptiesWithoutAskingForARescan() {
        show({"/a", "/b"});
        m_tab->clearAction->trigger();
        QVERIFY(shown(list()).isEmpty());
        QVERIFY(m_dirs.dirs().isEmpty());
        // Unlike adding and removing, clearing leaves the changed flag unset, and it logs nothing.
        QVERIFY(!m_dirs.changed());
        QVERIFY(m_log->lines().isEmpty());
    }

    void rightButtonOpensTheMenu() {
        QWidget* viewport = list().viewport();
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        // sendEvent returns once the handler does, so the menu has to open without a nested loop;
        // otherwise the test would hang here until the menu was closed.
        QCoreApplication::sendEvent(viewport, &press);
        QVERIFY(QTest::qWaitFor([this] { return m_tab->menu.isVisible(); }, 1000));
        QCOMPARE(m_tab->menu.pos(), viewport->mapToGlobal(QPoint(20, 20)));
        m_tab->menu.hide();
    }
};

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(SearchDirsControllerTest)
#include "SearchDirsControllerTest.moc"
