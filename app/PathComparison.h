#pragma once

#include <QString>
#include <QStringView>

namespace talvik {

// Whether two texts name the same file, the way the file systems of this platform compare
// names: Windows and macOS ignore letter case, every other system tells game.gb from GAME.gb.
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
inline constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

inline bool samePath(QStringView a, QStringView b) {
    return a.compare(b, kPathCase) == 0;
}

// A text that is equal for exactly the paths samePath takes as one, to key hashes by.
inline QString pathKey(const QString& path) {
    return kPathCase == Qt::CaseSensitive ? path : path.toCaseFolded();
}

}  // namespace talvik
