#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace talvik::ui {

// Turns any widget into a target for files dropped from the desktop. Locking refuses the files
// and nothing else: the widget and what it holds stay usable.
class FileDropFilter final : public QObject {
    Q_OBJECT
public:
    explicit FileDropFilter(QWidget* target);

    void setAccepting(bool accepting) { m_accepting = accepting; }
    bool accepting() const { return m_accepting; }

Q_SIGNALS:
    void filesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_accepting = true;
};

}  // namespace talvik::ui
