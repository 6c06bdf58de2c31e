#include "ui/FileDropFilter.h"

#include "app/DroppedFiles.h"

#include <QDropEvent>
#include <QWidget>

namespace talvik::ui {

FileDropFilter::FileDropFilter(QWidget* target) : QObject(target) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);  // DragEnter and DragMove derive from it
    const QStringList paths = droppedFiles(drop->mimeData());
    if (paths.isEmpty()) return false;
    // A locked target refuses files, whatever route the drag took to get here.
    if (!m_accepting) {
        event->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) Q_EMIT filesDropped(paths);
    return true;
}

}  // namespace talvik::ui
