#pragma once
// Writing a report out: its pages as PDF, its rows as CSV or as an XLSX spreadsheet (printing is in
// reportprint.h, beside the viewer). A file is written whole or not at all; failures throw
// ReportError with the reason.

#include <QString>
#include <QStringList>

namespace q47::report {

class Report;
struct ExportTable;

enum class ExportFormat { Pdf, Csv, Xlsx };

// File dialog filters, one per format, in ExportFormat order; and the format of a chosen filter or
// file name (by its extension), PDF when neither says.
QStringList exportFilters();
ExportFormat exportFormatFor(const QString& filter, const QString& file);

void exportReport(Report& report, ExportFormat format, const QString& file);

// All pages, one PDF page each, at the report's paper size.
void writePdf(Report& report, const QString& file);
// The rows without the columns that are empty in every row.
ExportTable withoutEmptyColumns(const ExportTable& rows);
// One line per detail row, fields separated by ";", Windows-1252 with CR LF, headings first.
void writeCsv(const ExportTable& rows, const QString& file);
// One worksheet: headings, then the rows; numbers stay numbers.
void writeXlsx(const ExportTable& rows, const QString& file, const QString& sheet);

} // namespace q47::report
