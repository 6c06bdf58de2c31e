// The "Search Dirs" page: drops, the folder dialog, removing, clearing and the list's menu.
#include "app/EventPump.h"
#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "library/SearchDirs.h"
#include "ui/library/SearchDirsPage.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <memory>

using namespace talvik;
using talvik::libui::SearchDirsPage;

namespace {

// Answers chooseFolder with whatever the test last put in answer, an empty optional meaning that
// the user cancelled, and records the caption and start folder of each call. The other three
// dialogs report a cancel.
class ScriptedFolderDialog final : public FileDialogPort {
public:
    std::optional<QString> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString& caption, const QString& start) override {
        captions.append(caption);
        starts.append(start);
        return answer;
    }
    std::optional<QString> answer;
    QStringList captions;
    QStringList starts;
};

QStringList shown(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts.append(list.item(row)->text());
    return texts;
}

// Cuts each log line after its first ": ", so a later colon inside the message itself stays.
QStringList messages(const Log& log) {
    QStringList out;
    for (const QString& line : log.lines()) out.append(line.mid(line.indexOf(": ") + 2));
    return out;
}

// Plays a drag and drop by sending both events straight to the widget, the enter first because Qt
// gives a drop only to a widget that accepted the drag. sendEvent returns after the event is
// handled, so the mime data can live on the stack. A failed QVERIFY leaves just this helper: the
// calling test is marked as failed but runs on.
void dropOn(QWidget* target, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    const QPoint pos(10, 10);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

// Separators become "-", so that their place in the menu can be compared along with the texts.
QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Gives null when no entry has exactly this text. The tests trigger the result directly, so their
// texts have to follow the menu's.
QAction* menuAction(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

}  // namespace

class SearchDirsPageTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ManualTickSource m_ticks;
    NullEventPump m_pump;
    std::unique_ptr<Log> m_log;
    library::SearchDirList m_dirs;
    ScriptedFolderDialog m_dialog;
    QString m_lastChosen;
    // The page works on the list, the dialog, the last folder and the log above, which it does not
    // own. Being declared last, it is destroyed first.
    std::unique_ptr<SearchDirsPage> m_page;

    QString folder(const QString& name) {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

private Q_SLOTS:
    // Qt Test calls this slot before each test function. Every test so starts with an empty list,
    // a dialog that cancels, an empty log and "/start/here" as the last folder.
    void init() {
        m_log = std::make_unique<Log>(m_ticks, m_pump);
        m_dirs = library::SearchDirList{};
        m_dialog = ScriptedFolderDialog{};
        m_lastChosen = QStringLiteral("/start/here");
        m_page = std::make_unique<SearchDirsPage>(m_dirs, m_dialog, m_lastChosen, *m_log);
        m_page->resize(400, 300);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    void droppedFoldersAreListedFilesIgnored() {
        const QString games = folder("games");
        const QString file = m_dir.filePath("rom.gb");
        // The temporary QFile closes at the end of the statement and leaves an empty file, so the
        // dropped path names a real file.
        QFile(file).open(QIODevice::WriteOnly);
        QSignalSpy edited(m_page.get(), &SearchDirsPage::listEdited);

        dropOn(m_page->list().viewport(), {games, file, games});

        // No duplicate test on a drop, and no log line.
        QCOMPARE(shown(m_page->list()), (QStringList{games, games}));
        QCOMPARE(m_dirs.dirs(), (QStringList{games, games}));
        QVERIFY(m_dirs.changed());
        QVERIFY(m_log->lines().isEmpty());
        // One drop of three paths gives one signal, not one for each folder added.
        QCOMPARE(edited.count(), 1);
    }

    void addByButtonMenuAndDoubleClick() {
        const QString games = folder("games");
        m_dialog.answer = games;
        m_page->addButton().click();
        QCOMPARE(shown(m_page->list()), QStringList{games});
        QCOMPARE(m_dialog.captions, QStringList{"Select a Searchdir"});
        QCOMPARE(m_dialog.starts, QStringList{"/start/here"});
        QCOMPARE(m_lastChosen, games);
        QCOMPARE(messages(*m_log), QStringList{"SearchDir \"" + games + "\" added."});

        // The same folder in other letters: nothing added, nothing said, still remembered.
        m_dialog.answer = games.toUpper();
        menuAction(m_page->menu(), "Add Searchdir")->trigger();
        QCOMPARE(shown(m_page->list()), QStringList{games});
        QCOMPARE(m_log->lines().size(), 1);
        QCOMPARE(m_lastChosen, games.toUpper());

        const QString more = folder("more");
        m_dialog.answer = more;
        // Aimed at the list's empty area: the one entry sits at the top, far above y = 150.
        QTest::mouseDClick(m_page->list().viewport(), Qt::LeftButton, {}, QPoint(5, 150));
        QCOMPARE(shown(m_page->list()), (QStringList{games, more}));
        // The dialog opened at the folder that was refused just before, so a refusal moves the
        // start folder too.
        QCOMPARE(m_dialog.starts.last(), games.toUpper());

        // A cancelled dialog changes nothing.
        m_dialog.answer.reset();
        m_page->addButton().click();
        QCOMPARE(shown(m_page->list()), (QStringList{games, more}));
        QCOMPARE(m_lastChosen, more);
    }

    void removeTakesTheSelectedEntries() {
        m_dirs.setDirs({"/a", "/b", "/c", "/d"});
        // The folders went straight into m_dirs, past the page. The widget has to be filled from
        // it before rows are selected, since item() returns null for a row that is not there.
        m_page->refresh();
        m_page->list().item(1)->setSelected(true);
        m_page->list().item(3)->setSelected(true);
        // Rows 1 and 3 go from the bottom up, which is why "/d" is logged before "/b". Taking row
        // 1 first would move "/d" to row 2.
        m_page->removeButton().click();
        QCOMPARE(shown(m_page->list()), (QStringList{"/a", "/c"}));
        QVERIFY(m_dirs.changed());
        QCOMPARE(messages(*m_log),
                 (QStringList{"SearchDir \"/d\" removed.", "SearchDir \"/b\" removed."}));

        // Nothing selected: nothing removed.
        m_page->list().clearSelection();
        menuAction(m_page->menu(), "Remove Searchdir")->trigger();
        QCOMPARE(shown(m_page->list()), (QStringList{"/a", "/c"}));
    }

    void clearListEmptiesWithoutAskingForARescan() {
        m_dirs.setDirs({"/a", "/b"});
        m_page->refresh();
        // Unlike a removal, which raises the changed flag and logs each folder, clearing leaves
        // the flag down and the log empty.
        menuAction(m_page->menu(), "Clear List")->trigger();
        QVERIFY(shown(m_page->list()).isEmpty());
        QVERIFY(m_dirs.dirs().isEmpty());
        QVERIFY(!m_dirs.changed());
        QVERIFY(m_log->lines().isEmpty());
    }

    void rightButtonOpensTheMenu() {
        QWidget* viewport = m_page->list().viewport();
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        // sendEvent returns only when the handler has, so the menu has to open without blocking.
        // The wait below allows for a menu that appears a little later, from the event loop.
        QCoreApplication::sendEvent(viewport, &press);
        QVERIFY(QTest::qWaitFor([this] { return m_page->menu().isVisible(); }, 1000));
        m_page->menu().hide();
    }

    void menuAndHints() {
        QCOMPARE(menuTexts(m_page->menu()),
                 (QStringList{"Add Searchdir", "Remove Searchdir", "-", "Clear List"}));
        QCOMPARE(m_page->addButton().toolTip(), QStringLiteral("Add a Searchdir"));
        QCOMPARE(m_page->removeButton().toolTip(), QStringLiteral("Remove a Searchdir"));
        // Extended selection lets the user mark several rows and remove them in one go.
        QCOMPARE(m_page->list().selectionMode(), QAbstractItemView::ExtendedSelection);
    }
};

QTEST_MAIN(SearchDirsPageTest)
#include "SearchDirsPageTest.moc"
