/*
 * Builds a search folder page from two buttons, a list and a context menu, and edits the core's
 * list through them. The core's list leads here: an edit goes straight to it, after which the
 * widget is filled anew and listEdited is sent. An event filter on the list's viewport adds
 * dropped files and a left double click as further ways to edit.
 */
#include "ui/library/SearchDirsPage.h"

#include "library/SearchDirs.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace talvik::libui {

namespace {

QToolButton* makeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Keeps only URLs that name local files, in their order: two folders and a web link give two
// paths. Null mime data gives an empty list, which the event filter treats as nothing to drop.
QStringList localPaths(const QMimeData* mime) {
    QStringList paths;
    if (!mime) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

}  // namespace

SearchDirsPage::SearchDirsPage(library::SearchDirList& dirs, FileDialogPort& dialogs,
                               QString& lastChosen, Log& log, QWidget* parent)
    : QWidget(parent), m_dirs(dirs), m_dialogs(dialogs), m_lastChosen(lastChosen), m_log(log) {
    m_addButton = makeButton(this, QStyle::SP_FileDialogNewFolder, tr("Add a Searchdir"));
    m_removeButton = makeButton(this, QStyle::SP_DialogDiscardButton, tr("Remove a Searchdir"));
    connect(m_addButton, &QToolButton::clicked, this, &SearchDirsPage::addSearchDir);
    connect(m_removeButton, &QToolButton::clicked, this, &SearchDirsPage::removeSelectedDirs);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SearchDirList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAcceptDrops(true);
    // Drag events go to the widget under the cursor, here the viewport, where the filter sees
    // them.
    m_list->viewport()->setAcceptDrops(true);
    m_listViewport = m_list->viewport();
    m_listViewport->installEventFilter(this);

    m_menu = new QMenu(this);
    m_menu->addAction(tr("Add Searchdir"), this, &SearchDirsPage::addSearchDir);
    m_menu->addAction(tr("Remove Searchdir"), this, &SearchDirsPage::removeSelectedDirs);
    m_menu->addSeparator();
    m_menu->addAction(tr("Clear List"), this, &SearchDirsPage::clearList);
    // The signal's position is in viewport coordinates, while a menu opens at a screen position.
    connect(m_list, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu->popup(m_list->viewport()->mapToGlobal(pos)); });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(m_list);

    refresh();
}

void SearchDirsPage::refresh() {
    m_list->clear();
    m_list->addItems(m_dirs.dirs());
}

// The widget is refilled before the signal, so a directly connected slot finds page and core in
// agreement.
void SearchDirsPage::afterEdit() {
    refresh();
    Q_EMIT listEdited();
}

void SearchDirsPage::addSearchDir() {
    if (library::AddSearchDir(m_dirs, m_dialogs, m_lastChosen, m_log)) afterEdit();
}

// Row n of the widget is entry n of the core's list, as refresh adds the entries in order. The
// rows are read before afterEdit, whose refresh clears the selection.
void SearchDirsPage::removeSelectedDirs() {
    QList<int> selected;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        selected.append(index.row());
    if (selected.isEmpty()) return;
    m_dirs.removeSelected(selected, m_log);
    afterEdit();
}

// listEdited is sent even if the list was already empty.
void SearchDirsPage::clearList() {
    m_dirs.clear();
    afterEdit();
}

void SearchDirsPage::dropPaths(const QStringList& paths) {
    if (paths.isEmpty()) return;
    m_dirs.dropPaths(paths);
    afterEdit();
}

// For the viewport's events, true means the event is finished here and false leaves it to the
// list's own handling.
bool SearchDirsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_listViewport) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (localPaths(drag->mimeData()).isEmpty()) return false;
            // Copy is set whatever the source proposed, so that a file manager does not take the
            // drop for a move and delete the originals. accept() keeps this action, where
            // acceptProposedAction() would put the proposed one back.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = localPaths(drop->mimeData());
            if (paths.isEmpty()) return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            dropPaths(paths);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                addSearchDir();
                return true;
            }
            return false;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace talvik::libui
