/*
 * Formats a job's three unit counts into one progress line, in fixed order.
 */
#include "link/UnitCounts.h"

namespace talvik::link {

QString unitCountsText(const UnitCounts& counts) {
    return QStringLiteral("%1 compared, %2 skipped, %3 written")
        .arg(counts.compared)
        .arg(counts.skipped)
        .arg(counts.written);
}

}  // namespace talvik::link
