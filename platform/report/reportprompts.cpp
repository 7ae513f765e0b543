#include "platform/report/reportprompts.h"

#include "platform/ui/ui.h"

#include <QFileInfo>

namespace q47::report {

bool askExportDestination(QWidget* parent, const QString& reportText, ExportFormat& format, QString& file)
{
    Q_UNUSED(parent);
    ui::FileDialog dialog;
    dialog.title = "Exportar";
    dialog.fileName = reportText.toStdString();
    dialog.filter = exportFilters().join(QStringLiteral(";;")).toStdString();
    dialog.save = true;
    const auto chosen = ui::Ui::current().saveFile(dialog);
    if (!chosen)
        return false;
    file = QString::fromStdString(*chosen);
    // The file's extension says the format; without a known one the file is a PDF document.
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext != u"pdf" && ext != u"csv" && ext != u"xlsx")
        file += QStringLiteral(".pdf");
    format = exportFormatFor(QString(), file);
    return true;
}

void showReportError(QWidget* parent, const QString& text)
{
    Q_UNUSED(parent);
    ui::Ui::current().message(text.toStdString(), "Error", ui::Icon::Critical, ui::Buttons::Ok);
}

} // namespace q47::report
