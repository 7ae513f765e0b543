#pragma once
// Checks that buttons sit inside a window's frame "Frm": children of it, drawn within it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

#include <initializer_list>

namespace pruebas {

inline void BotonesDentroDelMarco(QWidget& w, std::initializer_list<QPushButton*> botones)
{
    w.show();
    QApplication::processEvents();
    auto* frm = w.findChild<QGroupBox*>("Frm");
    ASSERT_NE(frm, nullptr);
    for (QPushButton* b : botones) {
        EXPECT_EQ(b->parentWidget(), frm) << b->objectName().toStdString();
        EXPECT_TRUE(frm->rect().contains(b->geometry())) << b->objectName().toStdString();
    }
}

} // namespace pruebas
