/*
 * Implements the test Ui. Each message or file dialog is recorded first, then answered from the
 * front of its queue. Each pump is counted, advances the fake clock when that clock is on, and
 * then runs the test's hook.
 */
#include "platform/ui/scripted_ui.h"

namespace q47::ui {

void ScriptedUi::clear()
{
    answers_.clear();
    files_.clear();
    filters_.clear();
    messages_.clear();
    fileDialogs_.clear();
    // The fake clock and the hooks are left as they were.
    beeps_ = pumps_ = busyChanges_ = 0;
}

void ScriptedUi::useFakeClock(std::int64_t startMs, std::int64_t stepMsPerPump)
{
    fakeClock_ = true;
    now_ = startMs;
    step_ = stepMsPerPump;
}

void ScriptedUi::pumpEvents()
{
    ++pumps_;
    if (fakeClock_)
        now_ += step_;
    if (onPump)
        onPump();
}

std::int64_t ScriptedUi::monotonicMs() const { return fakeClock_ ? now_ : Ui::monotonicMs(); }

Answer ScriptedUi::showMessage(const Message& m)
{
    messages_.push_back(m);
    if (onMessage)
        return onMessage(m);
    if (answers_.empty())
        return m.defaultAnswer;
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<std::string> ScriptedUi::showFileDialog(const FileDialog& d)
{
    fileDialogs_.push_back(d);
    // The recorded copy keeps no pointer into the caller's storage.
    fileDialogs_.back().chosenFilter = nullptr;
    if (files_.empty())
        return std::nullopt;
    auto f = files_.front();
    // queueFile pushes to both queues together, so filters_ has a front here.
    std::string filter = filters_.front();
    files_.pop_front();
    filters_.pop_front();
    if (d.chosenFilter && f) {
        if (filter.empty())
            filter = d.filter.substr(0, d.filter.find(";;"));
        *d.chosenFilter = filter;
    }
    return f;
}

} // namespace q47::ui
