/*
 * Carries out the Ui requests with Qt widgets. A message becomes a modal QMessageBox over the
 * active window with Spanish button texts, and the button it closes with is mapped back to an
 * Answer. A file request opens Qt's non-native QFileDialog, which the helpers above give Spanish
 * folder types, Spanish dates and wider columns, and returns the first selected path. The busy
 * state is shown with the application's override cursor.
 */
#include "platform/ui/qt_ui.h"

#include "platform/ui/regional.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QTreeView>

#include <algorithm>

namespace q47::ui {

namespace {

// Used only to pick the default button; an Answer the switch does not name falls through to Ok.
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

// Folders named in Spanish: Qt's Spanish translations lack the words of its file icon provider.
class TiposEnEspanol final : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        // Only non-root folders are renamed; a root directory and every file keep Qt's own type
        // text.
        return info.isDir() && !info.isRoot() ? QStringLiteral("Carpeta") : QFileIconProvider::type(info);
    }
};

// The file list with its dates in the program's Spanish short form (Qt writes them in the machine's
// language).
class FechasEnEspanol final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Column 3 of the file system model is the modification time, shown as the short date plus
        // "HH:mm" (for example "05/03/2024 14:07"); any other column or role, and an invalid time,
        // fall back to Qt's text.
        if (role == Qt::DisplayRole && index.column() == 3)
            if (const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime t = archivos->lastModified(mapToSource(index));
                if (t.isValid())
                    return Regional::current().formatDate(t.date()) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm"));
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// Spanish words and the dialog's columns wide enough for them: Qt sizes them for short English texts,
// so "documento de texto sencillo" or a size in bytes came out cut.
void EnEspanol(QFileDialog& dialog, QFileIconProvider& tipos)
{
    dialog.setIconProvider(&tipos);
    // The proxy is parented to the dialog, so it is deleted with it.
    dialog.setProxyModel(new FechasEnEspanol(&dialog));
    // The tree view is found by Qt's object name; when it is not there, the columns keep Qt's
    // widths. Otherwise sections 1 (size), 2 (type) and 3 (date) each get the width of their
    // longest expected text plus a 24-pixel margin.
    if (auto* vista = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics fm(vista->font());
        const int margen = 24;
        vista->header()->resizeSection(1, fm.horizontalAdvance(QStringLiteral("1.023,9 KiB")) + margen);
        vista->header()->resizeSection(2, fm.horizontalAdvance(QStringLiteral("documento de texto sencillo")) + margen);
        vista->header()->resizeSection(3, fm.horizontalAdvance(QStringLiteral("31/12/2026 23:59")) + margen);
    }
    // Never smaller than 820 by 460; Qt's size hint wins when it is larger.
    dialog.resize(std::max(dialog.sizeHint().width(), 820), std::max(dialog.sizeHint().height(), 460));
}

} // namespace

Answer QtUi::showMessage(const Message& m)
{
    // Parented to the active window; with no active window the box is top-level.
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
        // Only Yes and No are renamed here; Ok and Cancel are renamed once below, whatever button
        // set produced them.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
        break;
    }
    if (auto* ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("Aceptar"));
    if (auto* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Cancelar"));
    // Ui::message passes a default that belongs to the chosen buttons.
    box.setDefaultButton(toQt(m.defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any result not listed counts as the set's negative answer: No for YesNo, Cancel for
    // OkCancel, Ok otherwise.
    default: return m.buttons == Buttons::YesNo ? Answer::No : (m.buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok);
    case QMessageBox::Ok: return Answer::Ok;
    }
}

std::optional<std::string> QtUi::showFileDialog(const FileDialog& d)
{
    // Qt's own dialog, the same on every desktop, found by its object name in tests. Its icon provider
    // lives longer than the dialog, which does not own it.
    TiposEnEspanol tipos;
    // An empty title falls back to the program title.
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(d.title.empty() ? std::string(kProgramTitle) : d.title),
                       QString::fromStdString(d.folder), QString::fromStdString(d.filter));
    dialog.setObjectName("FileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EnEspanol(dialog, tipos);
    dialog.setAcceptMode(d.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening requires an existing file; saving accepts any name.
    dialog.setFileMode(d.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt's overwrite question is switched off unless the request asks for it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !d.confirmOverwrite);
    if (!d.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdString(d.defaultSuffix));
    if (!d.fileName.empty())
        dialog.selectFile(QString::fromStdString(d.fileName));
    // A cancelled dialog, or one accepted with no file, returns nothing and leaves chosenFilter
    // untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    if (d.chosenFilter)
        *d.chosenFilter = dialog.selectedNameFilter().toStdString();
    // Only the first selected file is returned.
    return dialog.selectedFiles().first().toStdString();
}

void QtUi::busyChanged(bool busy)
{
    // Qt stacks override cursors, so each true must be matched by a false; Ui::beginBusy and
    // Ui::endBusy call this only when the outermost busy period starts and ends.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtUi::beep() { QApplication::beep(); }

// Handles the pending events once, without waiting for more.
void QtUi::pumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace q47::ui
