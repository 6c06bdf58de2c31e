#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace talvik::ui {

// Turns any widget into a target for files dropped from the desktop. A disabled widget gets no
// drag events, so disabling the target is what refuses drops.
class FileDropFilter final : public QObject {
    Q_OBJECT
public:
    explicit FileDropFilter(QWidget* target);

Q_SIGNALS:
    void filesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace talvik::ui
