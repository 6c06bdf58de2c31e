/*
 * Turns a drag's URLs into local paths; a file listed twice stays twice in the result.
 */
#include "app/DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

namespace talvik {

QStringList droppedFiles(const QMimeData* mime) {
    QStringList paths;
    if (!mime) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

}  // namespace talvik
