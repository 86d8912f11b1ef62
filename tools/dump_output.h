// Platform pieces of kamvista-dump: text conversion, the folder listing and the system's reasons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Code page 932 bytes to UTF-8, written into `out` from `at` on (`out` grows when it is too short;
// what it holds past the end may be overwritten); returns where the UTF-8 ends. A byte that begins
// no CP932 character becomes U+FFFD and the next byte is read afresh. Each line of a listing goes
// through here, so nothing is allocated or set up per call once `out` is long enough.
std::size_t WriteUtf8FromCp932(const std::string& text, std::string& out, std::size_t at);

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
// How much of a file's head to read: `first` bytes, then as many in all as `wanted` says of those
// (a file's own lengths tell how much of it matters), never more than `most`.
struct HeadSize {
  std::size_t first, most;
  std::size_t (*wanted)(const std::uint8_t* head, std::size_t size);
};

// Reads the leading bytes of the regular file at `path` that `size` asks for (fewer when the file
// is shorter) into the first `length` bytes of `head`, which is grown to size.most when smaller; or
// false with the reason in `why`. `listedRegular`: its folder's listing has just said it is a
// regular file. (On Windows the reader opens the file itself, as it does in the viewer.)
bool ReadFileHead(const std::string& path, bool listedRegular, const HeadSize& size,
                  std::vector<std::uint8_t>& head, std::size_t& length, std::string& why);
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
