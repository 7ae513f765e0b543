/*
 * Holds the behaviour every Ui shares. message() fills in the title and a valid default before the
 * subclass shows it, openFile and saveFile set the mode, and a nesting counter turns busy periods
 * into single cursor changes. Ui::current() resolves to the scoped Ui, else the default one, else
 * a console Ui that writes messages to standard error.
 */
#include "platform/ui/ui.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <utility>

namespace q47::ui {

namespace {

Ui* g_current = nullptr;
Ui* g_default = nullptr;

// The operator of a program without windows is its standard error.
class WithoutWindows final : public Ui {
public:
    void beep() override {}
    void pumpEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

protected:
    Answer showMessage(const Message& m) override
    {
        std::fprintf(stderr, "%s\n", m.text.c_str());
        // With no one to answer, the default answer is the reply.
        return m.defaultAnswer;
    }
    std::optional<std::string> showFileDialog(const FileDialog&) override { return std::nullopt; }
    void busyChanged(bool) override {}
};

bool belongs(Answer a, Buttons b)
{
    switch (b) {
    case Buttons::Ok: return a == Answer::Ok;
    case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
    }
    return false;
}

} // namespace

Answer Ui::message(const std::string& text, const std::string& title, Icon icon, Buttons buttons, std::optional<Answer> defaultAnswer)
{
    Message m;
    m.text = text;
    m.title = title.empty() ? kProgramTitle : title;
    m.icon = icon;
    m.buttons = buttons;
    // The default is Yes or Ok unless the caller names an answer the set contains; for example,
    // YesNo with Ok requested stays Yes.
    m.defaultAnswer = buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    if (defaultAnswer && belongs(*defaultAnswer, buttons))
        m.defaultAnswer = *defaultAnswer;
    return showMessage(m);
}

std::optional<std::string> Ui::openFile(FileDialog dialog)
{
    dialog.save = false;
    return showFileDialog(dialog);
}

std::optional<std::string> Ui::saveFile(FileDialog dialog)
{
    dialog.save = true;
    return showFileDialog(dialog);
}

void Ui::beginBusy()
{
    // Only the steps from 0 to 1 and from 1 to 0 reach busyChanged; an endBusy with no open busy
    // period is ignored.
    if (busy_++ == 0)
        busyChanged(true);
}

void Ui::endBusy()
{
    if (busy_ == 0)
        return;
    if (--busy_ == 0)
        busyChanged(false);
}

std::int64_t Ui::monotonicMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Ui& Ui::current()
{
    if (g_current)
        return *g_current;
    if (g_default)
        return *g_default;
    // Created on first need and kept until the program exits.
    static WithoutWindows console;
    return console;
}

void Ui::setCurrent(Ui* ui) { g_current = ui; }

Ui* Ui::setDefault(Ui* ui) { return std::exchange(g_default, ui); }

// The destructor puts the previous Ui back, so nested scopes must end in the reverse order of
// their creation.
ScopedUi::ScopedUi(Ui& ui) : previous_(g_current) { g_current = &ui; }
ScopedUi::~ScopedUi() { g_current = previous_; }

} // namespace q47::ui
