#pragma once

#include <QObject>
#include <vector>

class QDropEvent;
class QWidget;

namespace talvik::multirom {
class MultiRomList;
}

namespace talvik::ui::multirom {

// The compact summary strip as a drop target: library rows dropped on any of its parts are
// appended to the list, files from the desktop are added as files. List rows are refused.
class SummaryStripDropTarget final : public QObject {
    Q_OBJECT
public:
    SummaryStripDropTarget(talvik::multirom::MultiRomList& list, const std::vector<QWidget*>& parts,
                           QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool accepts(const QDropEvent& event);

    talvik::multirom::MultiRomList* m_list;
};

}  // namespace talvik::ui::multirom
