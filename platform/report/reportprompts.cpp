#include "platform/report/reportprompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace q47::report {

bool askExportDestination(QWidget* parent, const QString& reportText, ExportFormat& format, QString& file)
{
    QString filter;
    file = QFileDialog::getSaveFileName(parent, QStringLiteral("Exportar"), reportText, exportFilters().join(QStringLiteral(";;")), &filter);
    if (file.isEmpty())
        return false;
    format = exportFormatFor(filter, file);
    return true;
}

void showReportError(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QStringLiteral("Error"), text);
}

} // namespace q47::report
