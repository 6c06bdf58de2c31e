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
    if (isFileColumn(index)) option->textElideMode = Qt::ElideMiddle;
}

}  // namespace talvik::ui::library
