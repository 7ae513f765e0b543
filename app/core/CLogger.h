#pragma once
// CLogger: the daily log. Appends time-stamped lines to one file per day in the folder "log".
//
//   file  "<folder>/YYYYmmdd.log", named by the date at the moment initLog opens it; a run that
//         goes past midnight keeps writing to the file of the day it started (the time stamps
//         show the new date).
//   line  "YYYYmmdd-HHMMss" + ">" + text, ended by CR LF, in Windows-1252 ("ó" is one byte, F3).
//         An entry is always exactly one line: its control characters are written as escapes ("\r",
//         "\n", "\t", "\xHH") and a backslash as "\\".
//   run   initLog writes "*** inicio de sesión ***"; destruction writes "*** fin de sesión ***".
//
// A symbolic link standing where the day's file goes is refused, not followed.
//
// The log never makes the program fail: when the file cannot be opened or written, one warning
// goes to standard error and every later write does nothing. Each line is written whole, with one
// system call, before log() returns; a line the disk took only in part is cut off again, and a line
// an earlier run left unfinished is ended before the first line of a run, so the file holds whole
// lines only.

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>

class CLogger {
public:
    using Clock = std::function<QDateTime()>;

    // `folder` is taken relative to the current directory when initLog runs (start-up runs it in
    // the program folder); a path of bytes that are not UTF-8 comes as TextoDeRuta makes it. `clock` gives the current local date and time; by default the system's.
    explicit CLogger(QString folder = QStringLiteral("log"), Clock clock = {});
    ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Creates the folder when nothing of that name exists, opens the day's file for appending and
    // writes the opening line. True when the file is open.
    bool initLog();

    // Appends one line, the entry's control characters escaped; does nothing (after one warning)
    // when the log is not open.
    void log(const QString& logEntry);

    // Path of the open file, "" when the log is not open.
    const QString& fileName() const { return path_; }

private:
    void EndCutLine();
    void Write(const std::string& line);
    void warn(const QString& what);

    QString folder_;
    Clock clock_;
    QString path_;
    int fd_ = -1;
    bool warned_ = false;
};
