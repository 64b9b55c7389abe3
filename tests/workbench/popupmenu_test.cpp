/*
 * Checks that PopupMenuUnderControl pops up a push button's own menu, or else the menu named in a
 * plain widget's "PopupMenu" property, with the menu's top-left corner at the control's
 * bottom-left corner in global coordinates. It also checks that a widget without such a property
 * and a null pointer are both accepted without a menu appearing.
 */
#include <gtest/gtest.h>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVariant>

#include "PopupMenuUnderControl.h"

TEST(PopupMenuUnderControl, PopsUpTheButtonsOrThePropertysMenuUnderTheControl)
{
    QWidget window;
    window.resize(300, 200);
    auto *button = new QPushButton("Filter", &window);
    button->setGeometry(20, 30, 80, 25);
    auto *menu = new QMenu(button);
    menu->addAction("All");
    button->setMenu(menu);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The call may return before the menu is shown, so QTRY_VERIFY polls until the menu is
    // visible.
    PopupMenuUnderControl(button);
    QTRY_VERIFY(menu->isVisible());
    // The button is 25 pixels high, so its bottom-left corner is the local point (0, 25), mapped
    // to screen coordinates.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, 25)));
    menu->hide();

    // A plain widget names its menu in a property; without one nothing pops up.
    QWidget plain(&window);
    // Neither call has a menu to show; they only have to return without failing.
    PopupMenuUnderControl(&plain);
    PopupMenuUnderControl(nullptr);
    QMenu own;
    own.addAction("Mark");
    // The menu is stored as a QObject pointer in a dynamic property, so the widget itself needs no
    // menu member.
    plain.setProperty("PopupMenu", QVariant::fromValue<QObject *>(&own));
    plain.setGeometry(50, 60, 40, 10);
    PopupMenuUnderControl(&plain);
    QTRY_VERIFY(own.isVisible());
    // The plain widget is 10 pixels high, so its menu opens at the local point (0, 10).
    EXPECT_EQ(own.pos(), plain.mapToGlobal(QPoint(0, 10)));
    own.hide();
}
