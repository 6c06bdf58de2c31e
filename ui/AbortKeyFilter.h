#pragma once

#include <QObject>

namespace talvik::ui {

// Ctrl+C, with no other modifier, asks the running long operation to stop, whatever control
// has the focus. The key still reaches its control, so copying text keeps working.
class AbortKeyFilter final : public QObject {
    Q_OBJECT
public:
    AbortKeyFilter(bool& abortRequested, QObject* parent = nullptr);

    static bool isAbortKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool& m_abortRequested;
};

}  // namespace talvik::ui
