// Platform pieces of kamvista-dump: text conversion, the folder listing and the system's reasons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Code page 932 bytes to UTF-8; a byte sequence that is not CP932 becomes U+FFFD.
std::string Cp932ToUtf8(const std::string& text);

// A command-line path in the form the viewer receives paths: code page 932, backslash-separated.
// On Windows the argument already is; elsewhere it is UTF-8 with slashes.
std::string ViewerFormPath(const std::string& argument);

// Puts stdout into binary mode where that matters, so both builds write the same bytes.
void UseBinaryStdout();

bool IsDirectory(const std::string& path);

// Looks at what `path` names without opening it for reading (a FIFO or a console would hold the
// reader for ever): empty for a regular file, otherwise why it is not one to read, the system's
// reason ("No such file or directory") or the kind of thing it is ("not a regular file (FIFO)").
std::string WhyNotARegularFile(const std::string& path);

// The system's text for the last failed call of this thread: errno, or GetLastError on Windows.
std::string LastSystemError();

#ifndef _WIN32
// Up to `most` leading bytes of the regular file at `path`, or false with the reason in `why`.
// (On Windows the reader opens the file itself, as it does in the viewer.)
bool ReadFileHead(const std::string& path, std::size_t most, std::vector<std::uint8_t>& head,
                  std::string& why);
#endif

// The names directly inside `folder` in the order the system lists them, or false when it can't
// be listed. "." and ".." are left out.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// The separator to put between a folder and a name on this system.
char PathSeparator();
