/*
 * Puts the viewer's export and error prompts through the program's ui layer. The save dialog
 * offers one filter per export format and hands back both the file and the filter picked; the
 * format is settled from those two.
 */
#include "platform/report/reportprompts.h"

#include "platform/text/ruta.h"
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
    std::string filter;
    dialog.chosenFilter = &filter;
    const auto chosen = ui::Ui::current().saveFile(dialog);
    if (!chosen)
        return false;
    file = QString::fromStdU16String(text::textoDeRuta(*chosen));   // its bytes kept, whatever they are
    // A known extension says the format; otherwise the chosen file type does, and gives the name its
    // extension.
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == u"pdf" || ext == u"csv" || ext == u"xlsx") {
        format = exportFormatFor(QString(), file);
        return true;
    }
    // With no known extension, the chosen filter gives the format and its extension is appended.
    // If the format is Csv, "resumen" becomes "resumen.csv" and "x.txt" becomes "x.txt.csv".
    format = exportFormatFor(QString::fromStdString(filter), QString());
    // Indexed by ExportFormat, so this must follow the enum's order: Pdf, Csv, Xlsx.
    static const char* const kExtensions[] = {".pdf", ".csv", ".xlsx"};
    file += QString::fromLatin1(kExtensions[int(format)]);
    return true;
}

void showReportError(QWidget* parent, const QString& text)
{
    Q_UNUSED(parent);
    ui::Ui::current().message(text.toStdString(), "Error", ui::Icon::Critical, ui::Buttons::Ok);
}

} // namespace q47::report
