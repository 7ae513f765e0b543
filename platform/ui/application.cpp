#include "platform/ui/application.h"

#include "platform/ui/qt_ui.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace q47::ui {

namespace {

Application::ErrorHandler& handlerInUse()
{
    static Application::ErrorHandler handler;
    return handler;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    static QtUi qt;
    Ui::setDefault(&qt);
}

Application::ErrorHandler Application::setErrorHandler(ErrorHandler handler)
{
    return std::exchange(handlerInUse(), std::move(handler));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        report(std::runtime_error(""));
    }
    return false;
}

void Application::report(const std::exception& e)
{
    // The report itself must not throw out of notify either.
    try {
        if (const ErrorHandler& handler = handlerInUse()) {
            handler(e);
            return;
        }
        std::fprintf(stderr, "%s\n", e.what());
        Ui::current().message(e.what(), {}, Icon::Critical);
    } catch (const std::exception& otro) {
        std::fprintf(stderr, "%s\n%s\n", e.what(), otro.what());
    } catch (...) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

} // namespace q47::ui
