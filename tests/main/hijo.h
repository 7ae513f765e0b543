#pragma once
// A child widget of a window by its object name (the name of the system's control), failing the test
// when the window has none.

#include <gtest/gtest.h>

#include <QWidget>

namespace q47test {

template <class T>
T* Hijo(QWidget& w, const char* nombre)
{
    T* h = w.findChild<T*>(nombre);
    EXPECT_NE(h, nullptr) << nombre;
    return h;
}

} // namespace q47test
