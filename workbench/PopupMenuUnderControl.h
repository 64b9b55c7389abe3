#pragma once

class QWidget;

// Pops up the control's menu (a button's menu, else a QMenu in its "PopupMenu" property) under its bottom-left corner.
// Without a menu nothing happens.
void PopupMenuUnderControl(QWidget *Control);
