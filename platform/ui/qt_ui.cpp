#include "platform/ui/qt_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>

namespace q47::ui {

namespace {

QMessageBox::StandardButton toQt(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

} // namespace

Answer QtUi::showMessage(const Message& m)
{
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName("MsgBox");
    box.setWindowTitle(QString::fromStdString(m.title));
    box.setText(QString::fromStdString(m.text));
    switch (m.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (m.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
        break;
    }
    if (auto* ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("Aceptar"));
    if (auto* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Cancelar"));
    box.setDefaultButton(toQt(m.defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return m.buttons == Buttons::YesNo ? Answer::No : (m.buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok);
    case QMessageBox::Ok: return Answer::Ok;
    }
}

std::optional<std::string> QtUi::showFileDialog(const FileDialog& d)
{
    // Qt's own dialog, the same on every desktop, found by its object name in tests.
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(d.title.empty() ? std::string(kProgramTitle) : d.title),
                       QString::fromStdString(d.folder), QString::fromStdString(d.filter));
    dialog.setObjectName("FileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(d.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(d.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !d.confirmOverwrite);
    if (!d.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdString(d.defaultSuffix));
    if (!d.fileName.empty())
        dialog.selectFile(QString::fromStdString(d.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    if (d.chosenFilter)
        *d.chosenFilter = dialog.selectedNameFilter().toStdString();
    return dialog.selectedFiles().first().toStdString();
}

void QtUi::busyChanged(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtUi::beep() { QApplication::beep(); }

void QtUi::pumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace q47::ui
