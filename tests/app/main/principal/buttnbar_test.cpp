// The clock bar control: items, the current item's clamping without an event, and the click event.
#include "app/main/principal/ButtnBar.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using q47::app::ButtnBar;

namespace {

TEST(ButtnBar, CurrentItemClampsAndRaisesNoEvent)
{
    ButtnBar bar;
    // The spy is attached before any setCurrentItem, so the zero count at the end proves that none
    // of the clamped assignments emitted Click.
    QSignalSpy clicks(&bar, &ButtnBar::Click);
    EXPECT_EQ(bar.NumItems(), 0);
    bar.setCurrentItem(5);
    EXPECT_EQ(bar.CurrentItem(), 0);   // no items: 0 whatever is asked

    for (const char* c : {"1", "3", "7"})
        bar.AddItem(1, c);
    EXPECT_EQ(bar.NumItems(), 3);
    const struct {
        int pedido, actual;
    } casos[] = {{2, 2}, {7, 3}, {0, 1}, {-4, 1}, {3, 3}, {1, 1}};
    for (const auto& c : casos) {
        bar.setCurrentItem(c.pedido);
        EXPECT_EQ(bar.CurrentItem(), c.actual) << c.pedido;
    }
    EXPECT_EQ(clicks.count(), 0);
}

TEST(ButtnBar, ItemsKeepCaptionAndPictureAndRemoveOneAtATime)
{
    ButtnBar bar;
    bar.setCurrentCaption("Reloj");
    EXPECT_EQ(bar.CurrentTab(), 1);
    EXPECT_EQ(bar.CurrentCaption(), "Reloj");
    bar.AddItem(1, "1");
    bar.AddItem(1, "3");
    bar.AddItem(2, "x");   // no such tab
    EXPECT_EQ(bar.NumItems(), 2);
    QPixmap p(8, 8);
    p.fill(Qt::red);
    bar.setCurrentItem(2);
    // The picture goes only to the current item, which is item 2 here; both buttons are checked
    // just below.
    bar.setCurrentItemPicture(QIcon(p));
    EXPECT_EQ(bar.ItemCaption(2), "3");
    EXPECT_FALSE(bar.ItemButton(2)->icon().isNull());
    EXPECT_TRUE(bar.ItemButton(1)->icon().isNull());
    // With item 2 current, removing item 1 moves the remaining item to position 1, and current
    // follows it to 1. Removing that one too leaves current at 0, as in the empty bar.
    bar.RemoveItem(1);
    EXPECT_EQ(bar.NumItems(), 1);
    EXPECT_EQ(bar.CurrentItem(), 1);
    bar.RemoveItem(1);
    EXPECT_EQ(bar.NumItems(), 0);
    EXPECT_EQ(bar.CurrentItem(), 0);
    bar.RemoveItem(1);   // nothing left: nothing happens
    EXPECT_EQ(bar.NumItems(), 0);
}

TEST(ButtnBar, AClickOnAnItemRaisesClickWithTabAndPosition)
{
    ButtnBar bar;
    for (const char* c : {"1", "3", "7"})
        bar.AddItem(1, c);
    bar.show();
    QSignalSpy clicks(&bar, &ButtnBar::Click);
    QTest::mouseClick(bar.ItemButton(3), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[0][1].toInt(), 3);
    // The click only emits Click(tab, position), here (1, 3); the current item stays 1 until a
    // handler sets it.
    EXPECT_EQ(bar.CurrentItem(), 1);   // the handler chooses what becomes current
}

} // namespace
