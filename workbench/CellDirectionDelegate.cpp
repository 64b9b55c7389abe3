/*
 * Sets a cell right to left when its text's first strong character is right to left, after the
 * base delegate fills the option.
 */
#include "CellDirectionDelegate.h"

void TCellDirectionDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.isRightToLeft())
        option->direction = Qt::RightToLeft;
}
