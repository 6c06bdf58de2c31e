#pragma once

#include "app/Settings.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace talvik::multirom {

// The window that explains "Share" when a game is switched to it. The texts are the window's
// own; the GUI only lays them out.
struct ShareWarningTexts {
    static QString title();
    static QString heading();
    static QString body();
    static QString checkBox();
    static QString okButton();
};

// A game's "Share" text changed to `newShare`: whether the warning is due.
bool ShareWarningDue(const QString& newShare, bool shareWarningSetting);

// Centred on the main window, halves truncated.
QRect ShareWarningPlacement(const QRect& mainWindow, const QSize& ownSize);

// The window's behaviour between showing and hiding: while shown it holds the main window's
// long-operation controls locked; hiding hands the check box back to "ShareWarning".
class ShareWarningController final {
public:
    ShareWarningController(Settings& settings, std::function<void()> lockControls,
                           std::function<void()> unlockControls);

    // Returns the check box's initial state. Showing it again while it is up changes nothing.
    bool shown();
    void hidden(bool checkBoxChecked);
    bool visible() const { return m_visible; }
    // Losing activation while visible brings the window back to the top.
    bool returnsToTop() const { return m_visible; }

private:
    Settings* m_settings;
    std::function<void()> m_lock;
    std::function<void()> m_unlock;
    bool m_visible = false;
};

}  // namespace talvik::multirom
