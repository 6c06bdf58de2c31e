#pragma once

#include "multirom/ShareWarning.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace talvik::ui::multirom {

// The non-modal, always-on-top window that explains "Share". While it is up the main window's
// long-operation controls stay locked; hiding it stores the check box in "ShareWarning".
class ShareWarningWindow final : public QWidget {
    Q_OBJECT
public:
    ShareWarningWindow(Settings& settings, QWidget* mainWindow, std::function<void()> lockControls,
                       std::function<void()> unlockControls);

    // Shows the window centred on the main window.
    void showWarning();

    QLabel* heading() const { return m_heading; }
    QLabel* body() const { return m_body; }
    QCheckBox* showAgain() const { return m_showAgain; }
    QPushButton* okButton() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    talvik::multirom::ShareWarningController m_controller;
    QWidget* m_mainWindow;
    QLabel* m_heading;
    QLabel* m_body;
    QCheckBox* m_showAgain;
    QPushButton* m_ok;
};

}  // namespace talvik::ui::multirom
