/*
 * Tests for the Ui layer: ScriptedUi records messages, file dialogs and busy changes and answers
 * from queues, and ScopedUi makes a Ui the current one for its lifetime. The Qt side is checked on
 * real modal dialogs. A QTimer polls the top-level widgets while the blocking call runs the
 * dialog's own event loop, then inspects and answers the dialog. Without a default Ui, messages go
 * to standard error. Application stops exceptions that escape event handlers.
 */
#include "platform/ui/application.h"
#include "platform/ui/qt_ui.h"
#include "platform/ui/regional.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QDir>
#include <QFileInfo>
#include <QDateTime>
#include <QHash>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <utility>

using namespace q47::ui;

namespace {

// A file dialog with a title, a folder and a filter; the rest as FileDialog has it.
FileDialog Dialogo(std::string title, std::string folder = {}, std::string filter = {})
{
    // Fields other than these three keep their FileDialog defaults.
    FileDialog d;
    d.title = std::move(title);
    d.folder = std::move(folder);
    d.filter = std::move(filter);
    return d;
}

TEST(ScriptedUi, RecordsWhatWasShownAndAnswersFromItsQueue)
{
    // Each row gives a title, buttons and an optional default, then the title and default answer
    // that must be recorded. An empty title shows as "Q47Win". With no default the first button is
    // taken, and the last row shows a default that is not among the buttons falling back the same
    // way.
    struct Case {
        const char* title;
        Buttons buttons;
        std::optional<Answer> def;
        const char* shownTitle;
        Answer shownDefault;
    } cases[] = {
        {"", Buttons::Ok, {}, "Q47Win", Answer::Ok},
        {"ATENCION", Buttons::YesNo, {}, "ATENCION", Answer::Yes},
        {"", Buttons::YesNo, Answer::No, "Q47Win", Answer::No},
        {"Error", Buttons::OkCancel, {}, "Error", Answer::Ok},
        {"", Buttons::OkCancel, Answer::Cancel, "Q47Win", Answer::Cancel},
        {"", Buttons::Ok, Answer::Yes, "Q47Win", Answer::Ok}, // a default that is not one of the buttons
    };
    ScriptedUi ui;
    ScopedUi scope(ui);
    for (const auto& c : cases) {
        // Cleared so each case sees exactly one recorded message.
        ui.clear();
        // Unanswered: the default button.
        EXPECT_EQ(Ui::current().message("texto", c.title, Icon::Critical, c.buttons, c.def), c.shownDefault);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].title, c.shownTitle);
        EXPECT_EQ(ui.messages()[0].defaultAnswer, c.shownDefault);
        EXPECT_EQ(ui.messages()[0].icon, Icon::Critical);
        EXPECT_EQ(ui.messages()[0].text, "texto");
    }
    // Answers are used in the order queued: No answers the first message, Yes the second.
    ui.queueAnswer(Answer::No);
    ui.queueAnswer(Answer::Yes);
    EXPECT_EQ(Ui::current().message("¿Confirma la Operación?", {}, Icon::Question, Buttons::YesNo), Answer::No);
    EXPECT_EQ(Ui::current().message("¿Confirma la Operación?", {}, Icon::Question, Buttons::YesNo), Answer::Yes);

    ui.queueFile(std::string("/tmp/a.txt"));
    EXPECT_EQ(Ui::current().openFile(Dialogo("Importar", "/tmp", "Texto (*.txt)")), std::optional<std::string>("/tmp/a.txt"));
    EXPECT_EQ(Ui::current().saveFile(Dialogo("Exportar")), std::nullopt); // nothing queued: cancelled
    // The open and the cancelled save are both recorded, and save tells them apart.
    ASSERT_EQ(ui.fileDialogs().size(), 2u);
    EXPECT_FALSE(ui.fileDialogs()[0].save);
    EXPECT_TRUE(ui.fileDialogs()[1].save);
}

TEST(ScriptedUi, BusyPointerNests)
{
    ScriptedUi ui;
    ScopedUi scope(ui);
    {
        BusyPointer outer;
        {
            BusyPointer inner;
            EXPECT_EQ(ui.busyDepth(), 2);
        }
        EXPECT_EQ(ui.busyDepth(), 1);
    }
    EXPECT_EQ(ui.busyDepth(), 0);
    EXPECT_EQ(ui.busyChanges(), 2); // on once, off once
    ui.endBusy();                   // one end too many changes nothing
    EXPECT_EQ(ui.busyDepth(), 0);
    EXPECT_EQ(ui.busyChanges(), 2);
}

TEST(Ui, TheApplicationMakesTheQtUiTheDefault)
{
    // Every test program runs a q47::ui::Application.
    EXPECT_NE(dynamic_cast<QtUi*>(&Ui::current()), nullptr);
    ScriptedUi ui;
    {
        ScopedUi scope(ui);
        EXPECT_EQ(&Ui::current(), &ui);
    }
    EXPECT_NE(dynamic_cast<QtUi*>(&Ui::current()), nullptr);
}

TEST(Ui, WithoutADefaultEachMessageGoesToStandardErrorWithItsDefaultButton)
{
    // setDefault returns the previous default, and nullptr leaves none, so Ui::current() falls
    // back to standard error until the Qt ui is put back below.
    Ui* qt = Ui::setDefault(nullptr);
    testing::internal::CaptureStderr();
    const Answer yesNo = Ui::current().message("No se pudo abrir el archivo", {}, Icon::Critical, Buttons::YesNo, Answer::No);
    const Answer ok = Ui::current().message("Proceso terminado");
    const std::optional<std::string> file = Ui::current().openFile(Dialogo("Importar"));
    {
        BusyPointer busy;
        Ui::current().beep();
        // Busy, beep and event pumping write nothing, so the captured text holds only the two
        // message texts.
        Ui::current().pumpEvents();
    }
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Ui::setDefault(qt), nullptr);

    EXPECT_EQ(yesNo, Answer::No);
    EXPECT_EQ(ok, Answer::Ok);
    EXPECT_EQ(file, std::nullopt);
    // Only the texts, one per line: no title, icon or buttons.
    EXPECT_EQ(shown, "No se pudo abrir el archivo\nProceso terminado\n");
    EXPECT_EQ(&Ui::current(), qt);
}

TEST(QtUi, MessageBoxShowsTitleIconButtonsAndDefault)
{
    struct Case {
        Icon icon;
        Buttons buttons;
        std::optional<Answer> def;
        QMessageBox::Icon qtIcon;
        QMessageBox::StandardButtons qtButtons;
        QMessageBox::StandardButton qtDefault;
        QMessageBox::StandardButton press;
        Answer answer;
    } cases[] = {
        {Icon::Critical, Buttons::Ok, {}, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, Answer::Ok},
        {Icon::Exclamation, Buttons::YesNo, {}, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         QMessageBox::No, Answer::No},
        {Icon::Question, Buttons::YesNo, Answer::No, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         QMessageBox::Yes, Answer::Yes},
        {Icon::Information, Buttons::Ok, {}, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
         Answer::Ok},
        {Icon::None, Buttons::OkCancel, {}, QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
         QMessageBox::Cancel, Answer::Cancel},
    };
    QtUi ui;
    for (const auto& c : cases) {
        // seen makes each box get inspected and clicked once, and proves afterwards that it
        // appeared.
        bool seen = false;
        // Looks for the box until it shows, however long a busy machine takes to show it.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || seen)
                    continue;
                seen = true;
                poll.stop();
                EXPECT_EQ(box->windowTitle(), "Q47Win");
                EXPECT_EQ(box->text(), QString::fromUtf8("Acción"));
                EXPECT_EQ(box->icon(), c.qtIcon);
                EXPECT_EQ(box->standardButtons(), c.qtButtons);
                // Without a default in the call, the default button is the first of the set (Yes
                // or Ok).
                EXPECT_EQ(box->defaultButton(), box->button(c.qtDefault));
                box->button(c.press)->click();
            }
        });
        poll.start();
        // message() blocks inside the box's event loop; the poll timer keeps firing there, which
        // is how the box is found and answered.
        EXPECT_EQ(ui.message("Acción", "", c.icon, c.buttons, c.def), c.answer);
        EXPECT_TRUE(seen);
    }
}

TEST(QtUi, BusyPointerIsTheOverrideCursor)
{
    QtUi ui;
    ui.beginBusy();
    ui.beginBusy();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.endBusy();
    // The override cursor stays while one begin is unmatched: two begins need two ends.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    ui.endBusy();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUi, OpenFileDialogGivesTheChosenFileOrNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("BF240105.vlk");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QtUi ui;
    for (bool accept : {true, false}) {
        QTimer poll;
        poll.setInterval(20);
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                    EXPECT_EQ(d->objectName(), "FileDialog");
                    EXPECT_EQ(d->windowTitle(), "Importar");
                    if (accept) {
                        // Answer once the dialog has read its folder, as a person would.
                        auto* model = d->findChild<QFileSystemModel*>();
                        // Until the dialog's model lists the folder, this tick is skipped and the
                        // next one tries again. After 30 seconds the dialog is rejected, so
                        // openFile returns and the test fails instead of blocking.
                        if (!model || model->rowCount(model->index(dir.path())) == 0) {
                            if (waited.elapsed() > 30000) { // never read: fail instead of hanging
                                ADD_FAILURE() << "the dialog did not read its folder";
                                static_cast<QDialog*>(d)->done(QDialog::Rejected);
                            }
                            continue;
                        }
                        // The name field is found by its object name; a typed name and an accept
                        // must make openFile return the full path of that file.
                        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
                        ASSERT_NE(name, nullptr);
                        name->setText("BF240105.vlk"); // typed, as a person would
                        static_cast<QDialog*>(d)->done(QDialog::Accepted);
                    } else {
                        static_cast<QDialog*>(d)->done(QDialog::Rejected);
                    }
                }
        });
        poll.start();
        const auto got = ui.openFile(Dialogo("Importar", dir.path().toStdString(), "Registros (*.vlk)"));
        if (accept)
            EXPECT_EQ(got.value_or("<nada>"), file.toStdString());
        else
            EXPECT_EQ(got, std::nullopt);
    }
}

TEST(QtUi, FileDialogListsInSpanishWithEveryColumnWhole)
{
    // Whatever the machine's language: dates in the program's short form, folders as "Carpeta",
    // and sizes, types and dates not cut by their columns.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("log"));
    QFile f(dir.filePath("BF240105.vlk"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 480 bytes give the file a nonzero size to show in the size column.
    f.write(QByteArray(480, 'x'));
    f.close();
    // Read from disk so the expected date column matches what the dialog shows for the file.
    const QDateTime modificado = QFileInfo(f.fileName()).lastModified();
    QtUi ui;
    QTimer poll;
    poll.setInterval(20);
    QElapsedTimer esperado;
    esperado.start();
    bool visto = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d || !d->isVisible())
                continue;
            auto* vista = d->findChild<QTreeView*>("treeView");
            ASSERT_NE(vista, nullptr);
            const QModelIndex raiz = vista->rootIndex();
            // Fewer than two rows means the folder and the file are not both listed yet. After 30
            // seconds the checks run anyway and fail on the missing row.
            if (vista->model()->rowCount(raiz) < 2 && esperado.elapsed() < 30000)
                return;   // the folder is still being read
            poll.stop();
            visto = true;
            QHash<QString, int> filas;
            // Rows are mapped by name, so no sort order in the view is assumed.
            for (int r = 0; r < vista->model()->rowCount(raiz); ++r)
                filas[vista->model()->index(r, 0, raiz).data().toString()] = r;
            ASSERT_TRUE(filas.contains("log") && filas.contains("BF240105.vlk"));
            const auto texto = [&](const QString& nombre, int columna) {
                return vista->model()->index(filas[nombre], columna, raiz).data().toString();
            };
            // Column 2 is the type column and column 3 the date, in the program's short date form
            // plus hours and minutes.
            EXPECT_EQ(texto("log", 2), QString::fromUtf8("Carpeta"));
            EXPECT_EQ(texto("BF240105.vlk", 3),
                      Regional::current().formatDate(modificado.date()) + " " + modificado.time().toString("HH:mm"));
            const QFontMetrics fm(vista->font());
            for (const QString& nombre : {QStringLiteral("log"), QStringLiteral("BF240105.vlk")})
                for (int c = 1; c <= 3; ++c) {
                    const QString t = texto(nombre, c);
                    // Columns 1 to 3 must each be wider than their text in the view's font, so no
                    // text is elided.
                    EXPECT_GT(vista->header()->sectionSize(c), fm.horizontalAdvance(t))
                        << nombre.toStdString() << " columna " << c << ": " << t.toStdString();
                }
            static_cast<QDialog*>(d)->done(QDialog::Rejected);
        }
    });
    poll.start();
    // The dialog is rejected after the checks, so nothing is chosen; visto proves the checks ran
    // at all.
    EXPECT_EQ(ui.openFile(Dialogo("Abrir", dir.path().toStdString(), "Todos (*)")), std::nullopt);
    EXPECT_TRUE(visto);
}

TEST(QtUi, SaveDialogAddsTheDefaultSuffixToATypedName)
{
    QTemporaryDir dir;
    QtUi ui;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
                EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));   // the caller asks itself
                auto* name = d->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                // Typed without a suffix; defaultSuffix "txt" must make the result nomina.txt in
                // the chosen folder.
                name->setText("nomina");
                static_cast<QDialog*>(d)->done(QDialog::Accepted);
            }
    });
    poll.start();
    FileDialog d;
    d.title = "Seleccione un archivo...";
    d.folder = dir.path().toStdString();
    d.filter = "Archivos de Texto (*.txt);;Todos los Archivos (*)";
    d.defaultSuffix = "txt";
    d.confirmOverwrite = false;
    EXPECT_EQ(ui.saveFile(d).value_or("<nada>"), dir.filePath("nomina.txt").toStdString());
}

TEST(Ui, MonotonicClockNeverGoesBack)
{
    QtUi ui;
    // A thousand reads in a row must never decrease.
    auto last = ui.monotonicMs();
    for (int i = 0; i < 1000; ++i) {
        const auto now = ui.monotonicMs();
        EXPECT_GE(now, last);
        last = now;
    }
}

// An exception that escapes an event handler stops at the application object: the handler receives
// it (any other type as a std::exception without text), the event counts as not handled and the next
// event is served. Without a handler the text goes to standard error and a critical message box.
TEST(Application, AnExceptionThatEscapesAHandlerStopsAtTheEvent)
{
    // Thrower throws a std::runtime_error on the first User event and an int on the second, and
    // handles the third; other events go to QObject.
    struct Thrower : QObject {
        int round = 0;
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            if (++round == 1)
                throw std::runtime_error("first");
            if (round == 2)
                throw 7;
            return true;
        }
    } thrower;
    std::vector<std::string> seen;
    const Application::ErrorHandler previous =
        Application::setErrorHandler([&](const std::exception& e) { seen.emplace_back(e.what()); });
    QEvent user(QEvent::User);
    // Each of the first two sends returns false: the exception was caught and the event counted as
    // not handled.
    EXPECT_FALSE(QApplication::sendEvent(&thrower, &user));
    EXPECT_FALSE(QApplication::sendEvent(&thrower, &user));
    EXPECT_TRUE(QApplication::sendEvent(&thrower, &user));
    // The int reaches the handler as a std::exception whose what() is empty.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", ""}));

    ScriptedUi scripted;
    // The ScriptedUi catches the critical box that the path without a handler shows.
    ScopedUi installed(scripted);
    Application::setErrorHandler({});
    // Reset so the next send throws "first" again.
    thrower.round = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(QApplication::sendEvent(&thrower, &user));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\n");
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text, "first");
    EXPECT_EQ(scripted.messages()[0].icon, Icon::Critical);
    // Put back so later tests see the handler the program had before.
    Application::setErrorHandler(previous);
}

} // namespace
