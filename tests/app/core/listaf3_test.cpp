/*
 * Checks ListaF3: F3 pressed anywhere in its own dialog swaps the text box for a combo filled by a
 * callback, which is called on every opening; picking an item copies it to the box, and F3 again
 * restores the box.
 */
#include "app/core/ListaF3.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QTest>

namespace {

// caja and cmb share one grid cell so that one stands in for the other; otra is a separate control
// to press keys from, and lecturas counts calls to the item callback.
struct Ventana {
    QDialog dlg;
    QLineEdit* caja = new QLineEdit(&dlg);
    QComboBox* cmb = new QComboBox(&dlg);
    QLineEdit* otra = new QLineEdit(&dlg);
    QStringList items;
    int lecturas = 0;
    q47::core::ListaF3* lista;

    Ventana()
    {
        auto* grid = new QGridLayout(&dlg);
        grid->addWidget(caja, 0, 0);
        grid->addWidget(cmb, 0, 0);
        grid->addWidget(otra, 1, 0);
        lista = new q47::core::ListaF3(&dlg, caja, cmb, [this] {
            ++lecturas;
            return items;
        });
        dlg.show();
    }
};

TEST(ListaF3, F3ShowsTheListWithItsFirstItemInTheBoxAndF3AgainShowsTheBox)
{
    Ventana v;
    v.items = {"0007", "0003", "0100"};
    v.caja->setText("99");
    QTest::keyClick(v.otra, Qt::Key_F3);   // from any control of the window
    EXPECT_TRUE(v.lista->Visible());
    EXPECT_TRUE(v.cmb->isVisible());
    EXPECT_FALSE(v.caja->isVisible());
    EXPECT_EQ(v.cmb->count(), 3);
    EXPECT_EQ(v.caja->text(), "0007");

    // Changing the selection writes the chosen item straight into the box.
    v.cmb->setCurrentIndex(2);
    EXPECT_EQ(v.caja->text(), "0100");

    QTest::keyClick(v.cmb, Qt::Key_F3);
    EXPECT_FALSE(v.lista->Visible());
    EXPECT_TRUE(v.caja->isVisible());
    EXPECT_FALSE(v.cmb->isVisible());
    EXPECT_EQ(v.caja->text(), "0100");   // the chosen item stays in the box
}

TEST(ListaF3, EachOpeningReadsTheItemsAgainAndAnEmptyListLeavesTheBoxAsItWas)
{
    Ventana v;
    v.caja->setText("12");
    // The first F3 opens an empty list, the second closes it without a read, the third reads
    // again: two reads in all.
    QTest::keyClick(v.caja, Qt::Key_F3);
    EXPECT_EQ(v.cmb->count(), 0);
    EXPECT_EQ(v.caja->text(), "12");
    QTest::keyClick(v.caja, Qt::Key_F3);
    v.items = {"A"};
    QTest::keyClick(v.caja, Qt::Key_F3);
    EXPECT_EQ(v.lecturas, 2);
    EXPECT_EQ(v.caja->text(), "A");
}

TEST(ListaF3, OtherKeysAndOtherWindowsAreLeftAlone)
{
    // Each ListaF3 reacts only to keys inside its own dialog.
    Ventana v, otra;
    QTest::keyClick(v.caja, Qt::Key_F2);
    QTest::keyClick(otra.caja, Qt::Key_F3);
    EXPECT_FALSE(v.lista->Visible());
    EXPECT_TRUE(otra.lista->Visible());
    QTest::keyClicks(v.caja, "ab");
    EXPECT_EQ(v.caja->text(), "ab");
}

} // namespace
