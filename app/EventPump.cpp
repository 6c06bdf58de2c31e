#include "app/EventPump.h"

#include <QCoreApplication>

namespace talvik {

void QtEventPump::pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace talvik
