#pragma once

#include <QString>
#include <optional>
#include <vector>

class QMimeData;

namespace talvik::ui::multirom {

// Rows dragged out of the library grid: every selected row and the current row, as grid rows
// (1 for the first ROM row).
struct LibraryRowsDrag {
    std::vector<int> selected;
    int current = 0;
};

inline const QString kLibraryRowsMimeType = QStringLiteral("application/x-talvik-library-rows");
inline const QString kListRowMimeType = QStringLiteral("application/x-talvik-multirom-row");

QMimeData* MakeLibraryRowsMime(const LibraryRowsDrag& drag);
std::optional<LibraryRowsDrag> ReadLibraryRowsMime(const QMimeData& mime);

// One list entry dragged within the list; another program's list drag reads as nothing.
QMimeData* MakeListRowMime(int row);
std::optional<int> ReadListRowMime(const QMimeData& mime);

}  // namespace talvik::ui::multirom
