#pragma once

#include <QFileInfo>
#include <QString>

namespace talvik::cli {

// Whether two paths name one file, links resolved, so an output never overwrites its own input;
// paths that don't exist yet are compared as absolute paths.
inline bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

}  // namespace talvik::cli
