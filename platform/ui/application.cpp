/*
 * Starts the Qt application and handles exceptions thrown from event handling. start buffers Qt's
 * messages while QApplication is being constructed and replays them afterwards. If the window
 * system fails, the fatal message is swapped for a Spanish reason that windowSystemFailure
 * prepared beforehand from the platform setting and display variables. notify catches exceptions
 * out of event dispatch and passes them to report, which uses the installed handler if there is
 * one. Otherwise it writes to stderr and shows a critical message through the current Ui.
 */
#include "platform/ui/application.h"

#include "platform/ui/qt_ui.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace q47::ui {

namespace {

Application::ErrorHandler& handlerInUse()
{
    // The handler starts empty, which report treats as "none installed".
    static Application::ErrorHandler handler;
    return handler;
}

// What start holds back while the window system starts.
struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
};
// These point at start's local state only while the application is being constructed.
std::vector<Held>* g_held = nullptr;
QtMessageHandler g_before = nullptr;
std::string g_failure;

void holdWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // A fatal message ends the program once the handler returns, so it is not held. The prepared
    // reason replaces Qt's text instead.
    if (type != QtFatalMsg) {
        g_held->push_back({type, QByteArray(context.category), text});
        return;
    }
    const QString why = QString::fromStdString(g_failure);
    if (g_before)
        g_before(QtFatalMsg, context, why);
    else
        std::fprintf(stderr, "%s\n", g_failure.c_str());
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The instance is static so that it outlives every use of Ui::current after the application is
    // built.
    static QtUi qt;
    Ui::setDefault(&qt);
}

std::unique_ptr<Application> Application::start(int& argc, char** argv)
{
    std::vector<Held> held;
    g_held = &held;
    // The reason is worked out before construction so that it is ready if Qt fails while
    // constructing.
    g_failure = windowSystemFailure(argc, argv);
    g_before = qInstallMessageHandler(holdWhileStarting);
    auto app = std::make_unique<Application>(argc, argv);
    // The previous handler is restored before the replay, so held messages go where they would
    // have gone. g_held is cleared only after this point.
    qInstallMessageHandler(g_before);
    g_held = nullptr;
    for (const Held& m : held)
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    return app;
}

std::string Application::windowSystemFailure(int argc, char** argv)
{
    std::string platform = environment("QT_QPA_PLATFORM");
    std::string source = "variable QT_QPA_PLATFORM";
    // The bound i + 1 < argc ensures the option has a value. A later -platform overrides an
    // earlier one and the variable.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            platform = argv[i + 1];
            source = "opción -platform";
        }
    // "name:options", or a list of names tried in turn: the first one says what was asked for.
    platform = platform.substr(0, platform.find_first_of(";:"));
    if (platform.empty())
        platform = "xcb";
    if (platform == "xcb") {
        const std::string display = environment("DISPLAY");
        if (display.empty())
            return "no se pudo abrir ninguna pantalla: la variable DISPLAY, que dice cuál usar, no está definida";
        return "no se pudo abrir la pantalla \"" + display + "\" (variable DISPLAY)";
    }
    // rfind at position 0 is a prefix test, so names such as "wayland-egl" also match.
    if (platform.rfind("wayland", 0) == 0) {
        const std::string display = environment("WAYLAND_DISPLAY");
        return "no se pudo abrir la pantalla de Wayland \"" + (display.empty() ? std::string("wayland-0") : display) +
               "\" (variable WAYLAND_DISPLAY)";
    }
    return "no se pudo abrir ninguna pantalla: la plataforma de ventanas \"" + platform + "\" (" + source +
           ") no existe o no se puede cargar";
}

Application::ErrorHandler Application::setErrorHandler(ErrorHandler handler)
{
    // The previous handler is returned so that the caller can put it back.
    return std::exchange(handlerInUse(), std::move(handler));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        // An exception not derived from std::exception is reported with an empty message.
        report(std::runtime_error(""));
    }
    // Once an exception has been caught, the event counts as not handled.
    return false;
}

void Application::report(const std::exception& e)
{
    // The report itself must not throw out of notify either.
    try {
        // An installed handler takes the place of both stderr and the message box.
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
