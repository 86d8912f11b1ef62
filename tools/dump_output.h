// Platform pieces of kamvista-dump: text conversion and the folder listing.
#pragma once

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

// The names directly inside `folder` in the order the system lists them, or false when it can't
// be listed. "." and ".." are left out.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// The separator to put between a folder and a name on this system.
char PathSeparator();
