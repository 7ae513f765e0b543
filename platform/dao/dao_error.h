#pragma once
// The one error type of the database layer. Every failure carries a Spanish description meant to be
// shown to the operator as it is, and a number that tells the kind of failure to callers and tests.

#include <ostream>
#include <stdexcept>
#include <string>

namespace q47::dao {

enum class DaoErrorCode : int {
    General = 3000,
    UpdateWithoutEdit = 3020,   // Update, CancelUpdate or a field assignment without AddNew or Edit
    NoCurrentRecord = 3021,     // no current row (BOF, EOF, deleted row, empty recordset)
    DuplicateKey = 3022,        // a unique index would hold the same key twice
    FileNotFound = 3024,        // the database file does not exist
    Unreadable = 3051,          // the file exists but cannot be read (permission, read error)
    ReadOnly = 3027,            // snapshot, read-only query or read-only file
    NoCurrentIndex = 3019,      // Seek without an index
    DiskIo = 3043,              // disk read or write failure, disk full
    Corrupt = 3049,             // the file is damaged
    SqlError = 3061,            // the SQL text is wrong (unknown column, syntax, ...)
    SelectInExecute = 3065,     // Execute was given a statement that returns rows
    TableNotFound = 3078,       // no table or query of that name
    FieldTooSmall = 3163,       // text longer than its field
    FieldNotUpdatable = 3164,   // computed column of a query
    FileExists = 3204,          // compaction target already exists
    Locked = 3218,              // the file is locked by another process
    InvalidOperation = 3251,    // operation not valid for this kind of recordset
    FieldNotFound = 3265,       // no field of that name
    NumericOverflow = 3349,     // number out of the field's range
    ObjectClosed = 3420,        // the database or recordset is closed
    TypeConversion = 3421,      // a value cannot become the field's type
    CriteriaType = 3464,        // a search value cannot be compared with its field
    NotADatabase = 3343,        // not a database file of this program
    JetFormat = 3344,           // a database file of the former Jet (Access) format
    IndexNotFound = 3800,       // the table has no index of that name
    NestedTransaction = 3034,   // transaction or batch started while another is open
};

inline std::ostream& operator<<(std::ostream& os, DaoErrorCode c) { return os << "DaoErrorCode " << static_cast<int>(c); }

class DaoError : public std::runtime_error {
public:
    DaoError(DaoErrorCode code, std::string description)
        : std::runtime_error(description), code_(code), description_(std::move(description)) {}

    DaoErrorCode code() const { return code_; }
    int number() const { return static_cast<int>(code_); }
    // The text callers show in their message box.
    const std::string& description() const { return description_; }

private:
    DaoErrorCode code_;
    std::string description_;
};

} // namespace q47::dao
