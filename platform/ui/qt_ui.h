#pragma once
// The program's Ui: Qt message boxes and file dialogs, the override cursor, the application beep.

#include "platform/ui/ui.h"

namespace q47::ui {

class QtUi final : public Ui {
public:
    void beep() override;
    void pumpEvents() override;

protected:
    Answer showMessage(const Message& m) override;
    std::optional<std::string> showFileDialog(const FileDialog& d) override;
    void busyChanged(bool busy) override;
};

} // namespace q47::ui
