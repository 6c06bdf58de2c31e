#pragma once

#include "library/RomTable.h"

#include <QStringList>

namespace talvik::test {

// The "Title" cells of `rows` in row order, without their padding.
inline QStringList titlesOf(const library::RomTable& rows) {
    QStringList titles;
    for (int row = 1; row <= rows.count(); ++row)
        titles << rows.cell(row, library::Column::Title).trimmed();
    return titles;
}

}  // namespace talvik::test
