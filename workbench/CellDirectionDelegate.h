#pragma once
#include <QStyledItemDelegate>

// Lays each cell of a list out in its own text's direction, the one its first strong character gives, as a line edit
// does: a Hebrew or Arabic text stands at the right and reads from there, a placeholder at its end whole at its left.
// A cell whose text is not right to left is drawn exactly as the plain delegate draws it.
class TCellDirectionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
