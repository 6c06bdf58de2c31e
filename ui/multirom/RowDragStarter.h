#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QAbstractItemView;
class QMimeData;

namespace talvik::ui::multirom {

// Starts dragging from a grid once the mouse moves with the left button held on a row; what is
// dragged comes from `makeMime`, asked at that moment.
class RowDragStarter final : public QObject {
    Q_OBJECT
public:
    RowDragStarter(QAbstractItemView* view, std::function<QMimeData*()> makeMime);

    // Mime data of the library grid's selected rows and current row.
    static QMimeData* LibrarySelection(const QAbstractItemView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
    // Kept apart from the view: the view's destructor still sends the dying viewport's events
    // here, when asking the view for its viewport is no longer allowed.
    QObject* m_viewport;
    std::function<QMimeData*()> m_makeMime;
    QPoint m_pressPos;
    bool m_armed = false;
};

}  // namespace talvik::ui::multirom
