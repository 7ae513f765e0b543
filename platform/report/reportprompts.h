#pragma once
// What the viewer asks the operator and tells them, through the program's dialog layer.

#include "platform/report/reportexport.h"

#include <QString>

class QWidget;

namespace q47::report {

// The save dialog with one filter per export format; false when the operator cancels.
bool askExportDestination(QWidget* parent, const QString& reportText, ExportFormat& format, QString& file);

// A failure of the viewer nobody else took on: the text, title "Error", critical icon.
void showReportError(QWidget* parent, const QString& text);

} // namespace q47::report
