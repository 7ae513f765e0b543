// Shared entry point of every test program: the program's application object (offscreen unless the
// caller chose a platform) so widget tests and plain tests run alike without a display. An exception
// that escapes an event handler fails the running test with its text and the test program goes on (a
// test of the program's own report of it installs that handler for its duration).
#include "platform/ui/application.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef Q47_SANITIZE
#include <sanitizer/common_interface_defs.h>
#endif

int main(int argc, char** argv)
{
#ifdef Q47_SANITIZE
    // The sanitizer options name a log folder for the processes a test starts; the test program's
    // own findings go to its standard error, into the test's output.
    __sanitizer_set_report_path("stderr");
#endif
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!getenv("QTEST_FUNCTION_TIMEOUT"))
        setenv("QTEST_FUNCTION_TIMEOUT", "60000", 0);
    ::testing::InitGoogleTest(&argc, argv);
    q47::ui::Application app(argc, argv);
    q47::ui::Application::setErrorHandler([](const std::exception& e) {
        ADD_FAILURE() << "Una excepción escapó de un manejador de eventos: " << e.what();
    });
    return RUN_ALL_TESTS();
}
