/*
 * Makes a group of widgets act as one drop target for the MultiROM list. The constructor puts the
 * same event filter on each part; drags are answered by accepts, and a drop goes to the list as
 * library rows or as files.
 */
#include "ui/multirom/SummaryStripDropTarget.h"

#include "app/DroppedFiles.h"
#include "multirom/MultiRomList.h"
#include "ui/multirom/RowDragMime.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace talvik::ui::multirom {

// Null parts are skipped, so optional widgets can be passed as they are. The parts are not owned.
SummaryStripDropTarget::SummaryStripDropTarget(talvik::multirom::MultiRomList& list,
                                               const std::vector<QWidget*>& parts, QObject* parent)
    : QObject(parent), m_list(&list) {
    for (QWidget* part : parts) {
        if (!part) continue;
        part->setAcceptDrops(true);
        part->installEventFilter(this);
    }
}

bool SummaryStripDropTarget::accepts(const QDropEvent& event) {
    const QMimeData* mime = event.mimeData();
    return mime && (ReadLibraryRowsMime(*mime) || !droppedFiles(mime).isEmpty());
}

// The watched part is ignored, since a drop means the same on each of them.
bool SummaryStripDropTarget::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (accepts(*drag))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!accepts(*drop)) return false;
            drop->acceptProposedAction();
            // Library rows win if a drag carries files too. As accepts has passed, the other
            // branch has at least one file.
            if (const auto rows = ReadLibraryRowsMime(*drop->mimeData()))
                m_list->DropOnSummaryStrip(rows->selected);
            else
                m_list->DropFiles(droppedFiles(drop->mimeData()));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace talvik::ui::multirom
