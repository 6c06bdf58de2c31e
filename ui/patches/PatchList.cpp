#include "ui/patches/PatchList.h"

#include "app/DroppedFiles.h"

#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace talvik::ui::patches {

namespace {

const QString kLineMimeType = QStringLiteral("application/x-talvik-patch-line");

}  // namespace

PatchList::PatchList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    // A drop lands on a line, never between two, so no indicator line is drawn.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
}

QStringList PatchList::mimeTypes() const {
    return {kLineMimeType, QStringLiteral("text/uri-list")};
}

QMimeData* PatchList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.size() != 1) return nullptr;
    auto* mime = new QMimeData;
    const QByteArray mark = QByteArray::number(quintptr(this));
    mime->setData(kLineMimeType, mark + ':' + QByteArray::number(row(items.front())));
    return mime;
}

std::optional<int> PatchList::ownDraggedLine(const QMimeData* mime) const {
    if (!mime || !mime->hasFormat(kLineMimeType)) return std::nullopt;
    const QList<QByteArray> parts = mime->data(kLineMimeType).split(':');
    if (parts.size() != 2 || parts[0] != QByteArray::number(quintptr(this))) return std::nullopt;
    bool ok = false;
    const int line = parts[1].toInt(&ok);
    if (!ok || line < 0 || line >= count()) return std::nullopt;
    return line;
}

void PatchList::startDrag(Qt::DropActions) {
    QListWidgetItem* current = currentItem();
    if (!current) return;
    // The base class would take the line out itself after a move; the panel does the moving.
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData({current}));
    drag->exec(Qt::MoveAction);
}

bool PatchList::acceptsDrag(const QDropEvent* event) const {
    return ownDraggedLine(event->mimeData()) || !droppedFiles(event->mimeData()).isEmpty();
}

void PatchList::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PatchList::dragMoveEvent(QDragMoveEvent* event) {
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    // The base class scrolls the list while the drag nears its edges.
    QListWidget::dragMoveEvent(event);
    event->acceptProposedAction();
}

void PatchList::dropEvent(QDropEvent* event) {
    if (const std::optional<int> from = ownDraggedLine(event->mimeData())) {
        const QModelIndex target = indexAt(event->position().toPoint());
        event->acceptProposedAction();
        if (target.isValid() && target.row() != *from) Q_EMIT lineMoved(*from, target.row());
        return;
    }
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT filesDropped(paths);
}

void PatchList::keyPressEvent(QKeyEvent* event) {
    // The Delete key of the number block counts as the same key, not as a modified one.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        Q_EMIT deleteRequested();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace talvik::ui::patches
