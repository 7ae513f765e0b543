#pragma once
// The seam between the program's logic and the operator: every message box, file dialog, busy pointer,
// beep and event pump goes through Ui::current(). The program uses QtUi (its Application installs it);
// tests install a ScriptedUi that answers from a queue and records what was shown.
//
//   using namespace q47::ui;
//   if (Ui::current().message("¿Confirma la Operación?", {}, Icon::Exclamation, Buttons::YesNo) == Answer::Yes) ...
//   { BusyPointer busy; ...long work... }
//   auto file = Ui::current().openFile({.title = "Importar", .filter = "Registros (*.vlk *.REG *.txt)"});

#include <cstdint>
#include <optional>
#include <string>

namespace q47::ui {

inline constexpr const char* kProgramTitle = "Q47Win";

enum class Icon { None, Critical, Exclamation, Question, Information };
enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

// One message box as shown (title already completed with the program title when it had none).
struct Message {
    std::string text;
    std::string title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

// One file dialog. filter uses Qt's form: "Texto (*.txt);;Todos los archivos (*)".
struct FileDialog {
    std::string title;
    std::string folder;
    std::string fileName;
    std::string filter;
    bool save = false;
    // Added to a typed name that has no extension ("txt"); empty adds nothing.
    std::string defaultSuffix;
    // A save dialog asks before an existing file is chosen, unless the caller asks that itself.
    bool confirmOverwrite = true;
    // When set, receives the filter the operator had chosen (one of `filter`'s entries).
    std::string* chosenFilter = nullptr;
};

class Ui {
public:
    virtual ~Ui() = default;

    // Shows a message box and returns the button chosen. Without a title the box is titled "Q47Win".
    // Without a default the first button is the default (OK, or Yes).
    Answer message(const std::string& text, const std::string& title = {}, Icon icon = Icon::None,
                   Buttons buttons = Buttons::Ok, std::optional<Answer> defaultAnswer = {});
    // The chosen file's path, or nothing when the operator cancels.
    std::optional<std::string> openFile(FileDialog dialog);
    std::optional<std::string> saveFile(FileDialog dialog);

    // Busy pointer; calls nest, the pointer is normal again after as many ends as begins.
    void beginBusy();
    void endBusy();
    int busyDepth() const { return busy_; }

    virtual void beep() = 0;
    // Processes the pending window events once.
    virtual void pumpEvents() = 0;
    // Milliseconds on a clock that never goes back (not the time of day).
    virtual std::int64_t monotonicMs() const;

    // The one in use: the one set last, or the default one. Without a default (a program without
    // windows), each message goes to standard error and is answered with its default button, a file
    // dialog is cancelled, and the beep and the busy pointer do nothing.
    static Ui& current();
    // nullptr goes back to the default one.
    static void setCurrent(Ui* ui);
    // The default one, nullptr for none; q47::ui::Application installs the Qt one. Returns the one it
    // replaces.
    static Ui* setDefault(Ui* ui);

protected:
    virtual Answer showMessage(const Message& m) = 0;
    virtual std::optional<std::string> showFileDialog(const FileDialog& d) = 0;
    virtual void busyChanged(bool busy) = 0;

private:
    int busy_ = 0;
};

// Busy pointer for the life of the object.
class BusyPointer {
public:
    BusyPointer() { Ui::current().beginBusy(); }
    ~BusyPointer() { Ui::current().endBusy(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Installs a Ui for the life of the object, then puts the previous one back.
class ScopedUi {
public:
    explicit ScopedUi(Ui& ui);
    ~ScopedUi();
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    Ui* previous_;
};

} // namespace q47::ui
