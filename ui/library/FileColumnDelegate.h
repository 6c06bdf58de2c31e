#pragma once

#include <QStyledItemDelegate>

namespace talvik::ui::library {

// The cells of both ROM grids. A path that does not fit its "File" cell is shortened in the
// middle, so the folder's start and the file's own name stay visible; other cells end in "…".
class FileColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the cell's column is the "File" column, wherever it has been moved to.
    static bool isFileColumn(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace talvik::ui::library
