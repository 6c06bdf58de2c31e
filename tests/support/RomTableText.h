#pragma once

#include "library/RomTable.h"

#include <QStringList>

namespace talvik::test {

// The text of one column for every row of `rows`, in row order.
inline QStringList columnTexts(const library::RomTable& rows, library::Column column) {
    QStringList texts;
    for (int row = 1; row <= rows.count(); ++row) texts << rows.cell(row, column);
    return texts;
}

// The "Title" cells of `rows` in row order, without their padding.
inline QStringList titlesOf(const library::RomTable& rows) {
    QStringList titles;
    for (const QString& title : columnTexts(rows, library::Column::Title))
        titles << title.trimmed();
    return titles;
}

}  // namespace talvik::test
