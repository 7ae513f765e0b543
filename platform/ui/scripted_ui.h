#pragma once
// Ui double for tests: answers message boxes and file dialogs from queues (the default button, or
// cancel, when a queue is empty) and records everything that was shown.

#include "platform/ui/ui.h"

#include <deque>
#include <functional>
#include <vector>

namespace q47::ui {

class ScriptedUi final : public Ui {
public:
    // Queued answers, used in order.
    void queueAnswer(Answer a) { answers_.push_back(a); }
    // A file, and the filter the operator chose in the dialog (none: the dialog's first filter).
    void queueFile(std::optional<std::string> path, std::string filter = {})
    {
        files_.push_back(std::move(path));
        filters_.push_back(std::move(filter));
    }

    // What was shown.
    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<FileDialog>& fileDialogs() const { return fileDialogs_; }
    int beeps() const { return beeps_; }
    int pumps() const { return pumps_; }
    int busyChanges() const { return busyChanges_; }
    void clear();

    // Called on each message box instead of the queue when set (for answers that depend on the text).
    std::function<Answer(const Message&)> onMessage;
    // Called on every pump (a test can act "while the window is responsive").
    std::function<void()> onPump;

    // A fake clock for waits: when set, monotonicMs() returns it and each pump advances it by stepMs.
    void useFakeClock(std::int64_t startMs, std::int64_t stepMsPerPump);

    void beep() override { ++beeps_; }
    void pumpEvents() override;
    std::int64_t monotonicMs() const override;

protected:
    Answer showMessage(const Message& m) override;
    std::optional<std::string> showFileDialog(const FileDialog& d) override;
    void busyChanged(bool) override { ++busyChanges_; }

private:
    std::deque<Answer> answers_;
    std::deque<std::optional<std::string>> files_;
    std::deque<std::string> filters_;
    std::vector<Message> messages_;
    std::vector<FileDialog> fileDialogs_;
    int beeps_ = 0, pumps_ = 0, busyChanges_ = 0;
    bool fakeClock_ = false;
    std::int64_t now_ = 0, step_ = 0;
};

} // namespace q47::ui
