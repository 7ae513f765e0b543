#pragma once
// Files of the program folder. Linux names are case-sensitive while the program names its files in
// one fixed spelling ("VORDAT.MDB", "Q47WIN.CFG"): every lookup goes through AppFile.

#include <string>
#include <string_view>

// The program folder from the current directory: blanks around removed, "/" at the end. A current
// directory that cannot be resolved (deleted, or not reachable) is a q47::core::AppError: the program
// never falls back to another folder.
std::string AppPathFromCurrentDir();

// Path of the program-folder file `name`: the file of exactly that name when it exists, otherwise the
// one whose name differs only in letter case (the first in name order), otherwise AppPath + name as
// given (for files about to be created).
std::string AppFile(const std::string& name);
// The same within any folder (ending in "/" or not).
std::string FileInFolder(const std::string& folder, const std::string& name);

// Removes a temporary database file that a run cut short left behind (a compaction copy, a database
// being built), with its journals ("-journal", "-wal", "-shm"), so that a bulk step starts clean and no
// old journal is applied to its new copy. A folder of that name is left alone for the caller to report.
// A file that cannot be removed is a q47::core::AppError naming it.
void BorrarTemporal(const std::string& path);

// A file written so that a failure at any point leaves the former content untouched: the bytes go to a
// temporary file beside the target, are flushed to disk, and the temporary file then takes the name.
// A target that is a symbolic link is written through to the file it points to (the link stays); a
// target that is read-only (no write permission for anyone, or none for this process) or a folder is
// refused. A replaced file keeps its permission bits. Until Commit the target is untouched; an object
// destroyed without Commit (or whose Commit failed) removes its temporary file.
// Errors are q47::core::AppError with a Spanish description naming the file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void Commit();

    // The file that Commit replaces (the end of a chain of links).
    const std::string& Target() const { return target_; }

private:
    void Flush();
    [[noreturn]] void Fail(const std::string& what, int error);
    void Discard();

    std::string path_;
    std::string target_;
    std::string tmp_;
    std::string buffer_;
    int fd_ = -1;
};

// A whole file at once through AtomicFileWriter.
void WriteFileAtomically(const std::string& path, const std::string& bytes);
