// Shared entry point of every test program: a QApplication (offscreen unless the caller chose a
// platform) so widget tests and plain tests run alike without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!getenv("QTEST_FUNCTION_TIMEOUT"))
        setenv("QTEST_FUNCTION_TIMEOUT", "60000", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
