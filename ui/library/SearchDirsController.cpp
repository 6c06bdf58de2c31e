/*
 * Runs the actions of a search folder list on widgets made elsewhere. The list widget can be
 * changed from outside, so each action first brings the core's list level with the shown entries,
 * lets the core edit it, and then fills the widget from the result. Buttons, menu actions, a
 * double click and the Insert and Delete keys lead to the same few methods.
 */
#include "ui/library/SearchDirsController.h"

#include "library/SearchDirs.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

namespace talvik::ui::library {

SearchDirsController::SearchDirsController(const SearchDirsWidgets& widgets,
                                           talvik::library::SearchDirList& dirs,
                                           FileDialogPort& dialogs, QString& lastChosen, Log& log,
                                           QObject* parent)
    : QObject(parent),
      m_list(widgets.list),
      m_menu(widgets.menu),
      m_dirs(dirs),
      m_dialogs(dialogs),
      m_lastChosen(lastChosen),
      m_log(log) {
    m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    m_listViewport = m_list.viewport();
    m_listViewport->installEventFilter(this);
    connect(&m_list, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu.popup(m_list.viewport()->mapToGlobal(pos)); });
    connect(&widgets.addButton, &QAbstractButton::clicked, this,
            &SearchDirsController::addSearchDir);
    connect(&widgets.removeButton, &QAbstractButton::clicked, this,
            &SearchDirsController::removeSelectedDirs);
    connect(&widgets.addAction, &QAction::triggered, this, &SearchDirsController::addSearchDir);
    connect(&widgets.removeAction, &QAction::triggered, this,
            &SearchDirsController::removeSelectedDirs);
    connect(&widgets.clearAction, &QAction::triggered, this, &SearchDirsController::clearList);
    // Insert and Delete on the list, as in a file manager (eventFilter); the menu shows them and
    // takes them while it is open.
    for (auto [action, key] : {std::pair{&widgets.addAction, Qt::Key_Insert},
                               std::pair{&widgets.removeAction, Qt::Key_Delete}}) {
        action->setShortcut(QKeySequence(key));
        // With this context the two keys are not taken across the whole window, so other controls
        // can still use them; on the list they arrive through eventFilter.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
    m_list.installEventFilter(this);
}

void SearchDirsController::takeShownList() {
    QStringList shown;
    for (int row = 0; row < m_list.count(); ++row) shown.append(m_list.item(row)->text());
    if (shown != m_dirs.dirs()) m_dirs.setDirs(shown);
}

void SearchDirsController::showList() {
    m_list.clear();
    m_list.addItems(m_dirs.dirs());
}

// The widget is filled again only when AddSearchDir returns true; otherwise it keeps its items and
// selection.
void SearchDirsController::addSearchDir() {
    takeShownList();
    if (talvik::library::AddSearchDir(m_dirs, m_dialogs, m_lastChosen, m_log)) showList();
}

// Selected widget rows are used as indexes into the core's list, which is why that list is first
// made equal to the shown one. With nothing selected, the core is still brought level but nothing
// is removed.
void SearchDirsController::removeSelectedDirs() {
    takeShownList();
    QList<int> selected;
    for (const QModelIndex& index : m_list.selectionModel()->selectedRows())
        selected.append(index.row());
    if (selected.isEmpty()) return;
    m_dirs.removeSelected(selected, m_log);
    showList();
}

void SearchDirsController::clearList() {
    takeShownList();
    m_dirs.clear();
    showList();
}

void SearchDirsController::dropPaths(const QStringList& paths) {
    if (paths.isEmpty()) return;
    takeShownList();
    m_dirs.dropPaths(paths, m_log);
    showList();
}

// Mouse events are delivered to the viewport and key events to the list itself, hence the two
// watched objects. Returning true ends the event here, so the list does not act on it as well.
bool SearchDirsController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_listViewport && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        addSearchDir();
        return true;
    }
    if (watched == &m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other modifiers, such as the keypad's, are masked out, so Delete on the keypad works
        // too, while Shift+Delete or Ctrl+Insert goes on to the list.
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (held == Qt::NoModifier && key->key() == Qt::Key_Insert) {
            addSearchDir();
            return true;
        }
        if (held == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            removeSelectedDirs();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace talvik::ui::library
