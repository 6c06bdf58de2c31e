/*
 * Maps a platform id to the kind number the start-up step tests, and opens the port driver through
 * the supplied callback only for kind 1 with support switched on. The first attempt's outcome is
 * kept, so a failed opening is not tried again.
 */
#include "link/IoDriver.h"

#include "app/Log.h"

namespace talvik::link {

std::uint8_t osKindFromPlatformId(int platformId) {
    switch (platformId) {
        case 1:
            return 0;
        case 2:
            return 1;
        default:
            return 2;
    }
}

std::uint8_t detectOsKind() {
#ifdef Q_OS_WIN
    // Every Windows this builds for is of the NT family.
    return osKindFromPlatformId(2);
#else
    return osKindFromPlatformId(0);
#endif
}

bool IoDriverStep::openIoDriver() {
    if (m_tried) return m_opened;
    m_tried = true;
    // An empty callback counts as a failed opening; calling it would throw.
    m_opened = m_open && m_open();
    return m_opened;
}

void IoDriverStep::run(std::uint8_t osKind, bool ntSupport, Log& log) {
    log.trace(QStringLiteral("giveio.sys wird initialisiert."));
    if (!ntSupport || osKind != 1) return;
    log.append(openIoDriver() ? QStringLiteral("GIVEIO.SYS initialized.")
                              : QStringLiteral("WARNING: Failed to initialize GIVEIO.SYS."));
}

}  // namespace talvik::link
