#pragma once

#include <QStringList>

class QMimeData;

namespace talvik {

// The local files and folders a drag from the desktop carries, in its order; empty for no data,
// for text and for addresses that are not local files.
QStringList droppedFiles(const QMimeData* mime);

}  // namespace talvik
