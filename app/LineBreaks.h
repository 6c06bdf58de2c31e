#pragma once

#include <QString>
#include <QStringView>

namespace talvik {

// Whether a value would break the line-per-value files (cache, lists, patch store) in two.
inline bool holdsLineBreak(QStringView text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The value for one line of the log, its line breaks spelt as \r and \n.
inline QString withVisibleLineBreaks(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

}  // namespace talvik
