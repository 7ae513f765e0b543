#pragma once
// Whole-file reading and crash-safe whole-file replacement, shared by the profile and registry
// layers. A replacement writes a temporary file beside the target, flushes it to disk and renames
// it over the target, so a reader sees either the old content or the new one, never half of it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace q47::profile {

// The bytes of `file`. Empty optional when it cannot be read; `error` then says why
// (std::errc::no_such_file_or_directory for a missing file).
std::optional<std::string> readFile(const std::filesystem::path& file, std::error_code& error);

// Writes all of `bytes` to the descriptor `fd`, writes cut short or interrupted going on where they
// stopped. False when a write fails; errno then says why.
bool writeAll(int fd, std::string_view bytes);

// The process's file-mode creation mask, read without changing it (setting it to read it would give a
// file that another thread creates at that moment the wrong mode). Where the system does not tell it,
// 077: a new file is then private to its owner rather than open to others.
unsigned currentUmask();

// Replaces `file` (or creates it) with `bytes`. The folder must exist. A replaced file keeps its
// permission bits; a new one gets `newMode` less the umask. When `file` is a symbolic link, the file it
// leads to is replaced and the link stays. On failure the old file is untouched, no temporary file
// is left behind, and `error` says why.
bool replaceFile(const std::filesystem::path& file, std::string_view bytes, std::error_code& error, unsigned newMode = 0644);

// Gives `from` the name `to` in one step, replacing `to`, and makes the change durable (the folder is
// flushed to disk). `from` must already be on the disk (written and flushed). On failure both stay as
// they were and `error` says why. A success (here and in replaceFile) also removes what earlier
// replacements of `to` left behind ("<name>.tmp~XXXXXX" beside it, after a crash or a failed removal).
bool moveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);

// Flushes the folder that holds `file` to disk (the names created, renamed or removed in it). A file
// system that cannot flush a folder (EINVAL) has nothing to wait for: that is no error.
std::error_code syncFolderOf(const std::filesystem::path& file);

// The name of a temporary file of `file` beside it: "<name>.tmp~" and six letters or digits
// (`suffix`, "XXXXXX" for mkostemp to choose them; chosen at random when not given).
std::string temporaryName(const std::filesystem::path& file, std::string_view suffix = {});

// Removes the temporary files beside `file` that earlier writers of it left behind (a crash, or a disk
// that failed their removal too). A writer holds its temporary file with an exclusive lock while it
// writes, so one whose lock can be taken belongs to a writer that is gone; a live writer's is left.
// False, with the first file that could not be removed and why, when one stayed.
bool removeLeftovers(const std::filesystem::path& file, std::filesystem::path& failed, std::error_code& error);

// The file a path leads to once symbolic links are followed (the path itself when it is no link;
// a dangling link gives the missing file it names).
std::filesystem::path followLinks(const std::filesystem::path& file);

// An existing file that may not be written: no write permission for this user, or marked read-only
// (no write bit at all, which holds even for the superuser). Savers refuse such a file rather than
// replace it by a rename.
bool isReadOnlyFile(const std::filesystem::path& file);

} // namespace q47::profile
