#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace talvik::cli {

// The rows as lines of columns, each padded to its widest cell plus two spaces; the last column
// is left unpadded so lines carry no trailing blanks of their own.
inline QStringList alignedColumns(const std::vector<QStringList>& rows) {
    std::vector<qsizetype> widths;
    for (const QStringList& row : rows) {
        if (widths.size() < std::size_t(row.size())) widths.resize(row.size(), 0);
        for (qsizetype i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    QStringList lines;
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        lines << line;
    }
    return lines;
}

}  // namespace talvik::cli
