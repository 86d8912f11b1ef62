// Platform pieces of kamvista-dump: text conversion, the folder listing and the system's reasons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include "exif/file_byte_source.h"
#endif

// Code page 932 bytes to UTF-8, written into `out` from `at` on (`out` grows when it is too short;
// what it holds past the end may be overwritten); returns where the UTF-8 ends. A byte that begins
// no CP932 character becomes U+FFFD and the next byte is read afresh. Each line of a listing goes
// through here, so nothing is allocated or set up per call once `out` is long enough.
std::size_t WriteUtf8FromCp932(std::string_view text, std::string& out, std::size_t at);

// A command-line path in the form the viewer receives paths: code page 932, backslash-separated.
// On Windows the argument already is; elsewhere it is UTF-8 with slashes.
std::string ViewerFormPath(const std::string& argument);

// Puts stdout into binary mode where that matters, so both builds write the same bytes.
void UseBinaryStdout();

// Whether stdout is a terminal (or the console), where a user watches the listing arrive.
bool StdoutIsTerminal();

bool IsDirectory(const std::string& path);

// Looks at what `path` names without opening it for reading (a FIFO or a console would hold the
// reader for ever): empty for a regular file, otherwise why it is not one to read, the system's
// reason ("No such file or directory") or the kind of thing it is ("not a regular file (FIFO)").
std::string WhyNotARegularFile(const std::string& path);

// The system's text for the last failed call of this thread: errno, or GetLastError on Windows.
std::string LastSystemError();

#ifndef _WIN32
// Opens the regular file at `path` into `source`, which reads its first `first` bytes; false with the
// reason in `why`. The open does not wait, and the type is looked at on what was opened: the path may
// have become a FIFO since it was looked at. (On Windows the reader opens the file itself, as it does
// in the viewer.)
bool OpenRegularFile(const std::string& path, FileByteSource& source, std::size_t first, std::string& why);
#endif

// What is directly inside `folder` in the order the system lists it, or false when it can't be
// listed. "." and ".." are left out.
// What the system's listing tells of an entry (following a symbolic link, as IsDirectory does):
// a folder, a regular file, or nothing sure, when the entry still has to be looked at.
enum class EntryKind { kFolder, kRegularFile, kUnknown };
struct FolderEntry {
  std::string name;
  EntryKind kind;
};
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// The separator to put between a folder and a name on this system.
char PathSeparator();
