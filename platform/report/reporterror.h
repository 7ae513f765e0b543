#pragma once
// The one error type of the report engine: a code and a Spanish text for the operator.

#include <QString>
#include <exception>
#include <string>

namespace q47::report {

enum ErrorCode {
    ErrFormulaSyntax = 501,  // a formula text outside the language
    ErrFormulaValue = 502,   // a formula that cannot be worked out for a row (types that do not match)
    ErrUnknownName = 503,    // a field, table or formula that the report does not have
    ErrData = 510,           // a database file or table that cannot be read
    ErrLayout = 520,         // a format event handler failed
    ErrExport = 530,         // an export file could not be written
    ErrPrint = 540,          // printing failed
};

class ReportError : public std::exception {
public:
    ReportError(int code, QString text) : code_(code), text_(std::move(text)), utf8_(text_.toStdString()) {}
    int code() const { return code_; }
    const QString& text() const { return text_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    int code_;
    QString text_;
    std::string utf8_;
};

} // namespace q47::report
