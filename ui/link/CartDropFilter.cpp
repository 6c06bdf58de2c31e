/*
 * Turns drags over two widgets into a single file path and announces it through romDropped. The
 * drag-over answer and the drop itself both ask fileFor, so the cursor promises just what a drop
 * would deliver. setAccepting switches the three drag events off for both widgets at once.
 */
#include "ui/link/CartDropFilter.h"

#include "app/DroppedFiles.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace talvik::ui::link {

CartDropFilter::CartDropFilter(QWidget* group, QWidget* pictures, QObject* parent)
    : QObject(parent), m_group(group), m_pictures(pictures) {
    for (QWidget* target : {m_group, m_pictures}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

// The library resolver is asked only over the pictures; its empty answer falls through to the
// dropped files, where value(0) yields an empty string for an empty list.
QString CartDropFilter::fileFor(const QMimeData& mime, bool onPictures) const {
    if (onPictures && m_libraryFile) {
        const QString fromLibrary = m_libraryFile(mime);
        if (!fromLibrary.isEmpty()) return fromLibrary;
    }
    return droppedFiles(&mime).value(0);
}

bool CartDropFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_group && watched != m_pictures) return false;
    const bool onPictures = watched == m_pictures;
    const auto type = event->type();
    // Ignored yet consumed: returning true keeps the widgets' own handlers from accepting the drag
    // after all.
    if (!m_accepting &&
        (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        event->ignore();
        return true;
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (fileFor(*drag->mimeData(), onPictures).isEmpty()) {
                drag->ignore();
            } else {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The path is taken now, because the mime data belongs to the drag and may be gone
            // when the queued signal runs.
            const QString path = fileFor(*drop->mimeData(), onPictures);
            if (path.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The job runs for a while: let the drag source see its drop finished first.
            QMetaObject::invokeMethod(
                this, [this, path] { Q_EMIT romDropped(path); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace talvik::ui::link
