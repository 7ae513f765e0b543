#pragma once
// The QApplication of the program and of the tests. An exception that escapes an event handler (a
// slot, an event filter, an overridden event function) would otherwise unwind out of the event loop and
// end the process; here it stops at the event: it goes to the error handler, the event counts as not
// handled and the loop goes on.
//
//   q47::ui::Application app(argc, argv);
//   q47::ui::Application::setErrorHandler([](const std::exception& e) { ...show and log... });

#include <QApplication>

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace q47::ui {

class Application : public QApplication {
public:
    using ErrorHandler = std::function<void(const std::exception&)>;

    // Makes the Qt Ui (message boxes, file dialogs, the override cursor) the default Ui.
    Application(int& argc, char** argv);

    // The application as a program starts it. While its window system starts, Qt's own messages are
    // held back. When it cannot start (no display to connect to, no platform plugin that loads), they
    // are dropped, and the handler of Qt's messages in place receives instead Qt's fatal message with
    // the Spanish reason (windowSystemFailure); Qt ends the program after it, unless that handler did.
    // Otherwise they reach that handler as they came.
    static std::unique_ptr<Application> start(int& argc, char** argv);

    // Why no window can open, in Spanish, from what Qt is told to use (its platform from
    // QT_QPA_PLATFORM or "-platform", X11 when neither says): the display it tried (DISPLAY, or
    // WAYLAND_DISPLAY), or the platform that is not there.
    static std::string windowSystemFailure(int argc, char** argv);

    // Receives every exception that escapes an event handler; an exception of another type arrives
    // as a std::exception with an empty text. Without one (or after setting an empty one), the text
    // goes to standard error and to a critical message box of Ui::current(). Returns the handler it
    // replaces.
    static ErrorHandler setErrorHandler(ErrorHandler handler);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    static void report(const std::exception& e);
};

} // namespace q47::ui
