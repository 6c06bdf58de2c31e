#include "ui/library/AutostripIdleDriver.h"

#include <QLocale>

namespace talvik::ui::library {

QChar gridDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 ? point.at(0) : QLatin1Char('.');
}

AutostripIdleDriver::AutostripIdleDriver(
    talvik::library::LibraryState& library,
    std::function<talvik::library::AutostripConditions()> conditions, QObject* parent)
    : QObject(parent),
      m_library(library),
      m_conditions(std::move(conditions)),
      m_runner([this] { return step(); }, this) {}

bool AutostripIdleDriver::step() {
    // An unreadable file stays unsettled; the cursor has moved past it, so go on.
    return talvik::library::AutostripStep(m_library, m_conditions(), gridDecimalSeparator()) !=
           talvik::library::AutostripOutcome::StoodAside;
}

}  // namespace talvik::ui::library
