#pragma once
// Printing a report: Qt's printer belongs to Qt Print Support, which stands on Qt Widgets, so it lives
// with the viewer rather than with the report's other outputs (reportexport.h).

class QPrinter;

namespace q47::report {

class Report;

// The printer's page range (all pages when it names none), each page fitted to the paper.
// Failures throw ReportError with the reason.
void printReport(Report& report, QPrinter& printer);

} // namespace q47::report
