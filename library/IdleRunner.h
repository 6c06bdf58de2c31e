#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace talvik::library {

// Runs a step whenever the thread's event loop has nothing else to do. Qt has no idle event;
// this is the least that behaves like one: each time the loop is about to wait, a zero timer is
// armed, and when it fires the step runs only if no other event was delivered since. A step that
// returns true wants to run again at the next idle turn; one that returns false is asked again only
// once some other event has come and gone.
class IdleRunner final : public QObject {
    Q_OBJECT

public:
    explicit IdleRunner(std::function<bool()> step, QObject* parent = nullptr);
    ~IdleRunner() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onAboutToBlock();
    void onWake();

    std::function<bool()> m_step;
    QTimer m_wake;
    bool m_enabled = false;
    bool m_wantsMore = true;
    bool m_otherEvents = false;
};

}  // namespace talvik::library
