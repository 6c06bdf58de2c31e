#include "ui/library/FileColumnDelegate.h"

namespace talvik::ui::library {

bool FileColumnDelegate::isFileColumn(const QModelIndex& index) {
    return index.isValid() &&
           index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString() ==
               QLatin1String("File");
}

void FileColumnDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!isFileColumn(index)) return;
    option->textElideMode = Qt::ElideMiddle;
    // A wrapped path breaks at its blanks and hyphens, and the line cut off below takes the
    // file's own name with it.
    option->features &= ~QStyleOptionViewItem::WrapText;
}

}  // namespace talvik::ui::library
