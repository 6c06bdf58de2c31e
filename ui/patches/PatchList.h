#pragma once

#include <QListWidget>
#include <QStringList>
#include <optional>

namespace talvik::ui::patches {

// The check list of the "Patches" tab. It moves nothing by itself: a line dragged onto another
// one, files dropped from outside and the Delete key are reported, and the panel rebuilds the
// lines from the editor's state.
class PatchList final : public QListWidget {
    Q_OBJECT
public:
    explicit PatchList(QWidget* parent = nullptr);

Q_SIGNALS:
    void lineMoved(int from, int to);
    void filesDropped(const QStringList& paths);
    void deleteRequested();

protected:
    // A dragged line carries its row and a mark of this list, so that lines dragged in from
    // anywhere else are refused.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<int> ownDraggedLine(const QMimeData* mime) const;
    bool acceptsDrag(const QDropEvent* event) const;
};

}  // namespace talvik::ui::patches
