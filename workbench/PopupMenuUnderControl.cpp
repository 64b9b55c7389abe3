/*
 * Finds the menu tied to a push or tool button, or else the QMenu stored in its PopupMenu
 * property, and opens it without blocking just below the control.
 */
#include "PopupMenuUnderControl.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>

namespace {

QMenu *PopupMenuOf(QWidget *Control)
{
    if (auto *button = qobject_cast<QPushButton *>(Control); button && button->menu())
        return button->menu();
    if (auto *button = qobject_cast<QToolButton *>(Control); button && button->menu())
        return button->menu();
    return qobject_cast<QMenu *>(Control->property("PopupMenu").value<QObject *>());
}

} // namespace

void PopupMenuUnderControl(QWidget *Control)
{
    if (!Control)
        return;
    if (QMenu *menu = PopupMenuOf(Control))
        menu->popup(Control->mapToGlobal(QPoint(0, Control->height())));
}
