#pragma once

#include "library/Autostrip.h"
#include "library/IdleRunner.h"

#include <QObject>
#include <functional>

namespace talvik::ui::library {

// Strips one library row per idle turn of the event loop while switched on. The conditions are
// asked for at every turn, so the start-up flag and the option are always the current ones.
class AutostripIdleDriver final : public QObject {
    Q_OBJECT

public:
    AutostripIdleDriver(talvik::library::LibraryState& library,
                        std::function<talvik::library::AutostripConditions()> conditions,
                        QObject* parent = nullptr);

    void setEnabled(bool enabled) { m_runner.setEnabled(enabled); }
    bool isEnabled() const { return m_runner.isEnabled(); }

private:
    bool step();

    talvik::library::LibraryState& m_library;
    std::function<talvik::library::AutostripConditions()> m_conditions;
    talvik::library::IdleRunner m_runner;
};

// The grids show sizes with the locale's decimal separator.
QChar gridDecimalSeparator();

}  // namespace talvik::ui::library
