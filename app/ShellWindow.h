#pragma once

#include "app/SettingsFile.h"

#include <QStringList>

namespace talvik {

// What the start-up and the close need from the main window. The Qt window implements it;
// tests use a recording fake.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;

    virtual ScreenGeometry screenGeometry() const = 0;
    // Creation step 2: tabs back to "ROMs" and "MultiROM", the four space labels emptied.
    virtual void resetForStart() = 0;
    // Creation step 3: placement, maximised state, upper tab height, search directories and
    // stored column widths.
    virtual void applyStoredState(const StoredState& state) = 0;
    // Creation step 7: compact strip, port label, layout references and the splitter rule.
    virtual void prepareLayout() = 0;
    // First show step 4: the one-shot timer that ends in ShellStartup::deferredStart().
    virtual void startDeferredTimer() = 0;
    virtual QStringList searchDirs() const = 0;
    // At the close: placement, upper tab height, search directories and column widths.
    virtual void collectState(StateToSave& state) const = 0;
};

}  // namespace talvik
