/*
 * Packs dragged rows into mime data and unpacks them, in one format for library rows and one for a
 * list row. Each reader gives nothing for an absent or malformed payload, so callers use it both
 * as the test and as the decoder.
 */
#include "ui/multirom/RowDragMime.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace talvik::ui::multirom {

namespace {

// Checked before memory is reserved, so a corrupt count cannot ask for a huge allocation.
constexpr qint32 kMaxDraggedRows = 65535;

}  // namespace

// Writes the current row, the count and then the rows, as 32-bit numbers: rows 2 and 3 with 3
// current become 3, 2, 2, 3. The reader depends on this order.
QMimeData* MakeLibraryRowsMime(const LibraryRowsDrag& drag) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(drag.current) << qint32(drag.selected.size());
    for (const int row : drag.selected) out << qint32(row);
    auto* mime = new QMimeData;
    mime->setData(kLibraryRowsMimeType, bytes);
    return mime;
}

std::optional<LibraryRowsDrag> ReadLibraryRowsMime(const QMimeData& mime) {
    if (!mime.hasFormat(kLibraryRowsMimeType)) return std::nullopt;
    QDataStream in(mime.data(kLibraryRowsMimeType));
    qint32 current = 0;
    qint32 count = 0;
    in >> current >> count;
    if (in.status() != QDataStream::Ok || count < 0 || count > kMaxDraggedRows) return std::nullopt;
    LibraryRowsDrag drag;
    drag.current = current;
    drag.selected.reserve(static_cast<std::size_t>(count));
    for (qint32 i = 0; i < count; ++i) {
        qint32 row = 0;
        in >> row;
        drag.selected.push_back(row);
    }
    // A stream keeps its error state, so one check after the loop catches a payload with fewer
    // rows than its count.
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return drag;
}

// The list's rows only mean something to the program that dragged them, so the drag names it.
QMimeData* MakeListRowMime(int row) {
    auto* mime = new QMimeData;
    // Process 4711 dragging row 5 sends the text "4711 5".
    mime->setData(kListRowMimeType, QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                                        QByteArray::number(row));
    return mime;
}

std::optional<int> ReadListRowMime(const QMimeData& mime) {
    if (!mime.hasFormat(kListRowMimeType)) return std::nullopt;
    const QList<QByteArray> parts = mime.data(kListRowMimeType).split(' ');
    if (parts.size() != 2) return std::nullopt;
    bool pidOk = false;
    bool rowOk = false;
    const qint64 pid = parts[0].toLongLong(&pidOk);
    const int row = parts[1].toInt(&rowOk);
    if (!pidOk || !rowOk || pid != QCoreApplication::applicationPid()) return std::nullopt;
    return row;
}

}  // namespace talvik::ui::multirom
