// What kamvista-dump asks of Windows: the console's text and mode, folders, and the system's reasons.
#include "tools/dump_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/system_message.h"
#include "owners/owned.h"

std::size_t WriteUtf8FromCp932(std::string_view text, std::string& out, std::size_t at) {
  if (text.empty()) return at;
  // Kept from line to line: a listing converts a few hundred thousand of them.
  static std::wstring wide;
  const int size = static_cast<int>(text.size());
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(932, 0, text.data(), size, nullptr, 0)));
  const int wideLength =
      MultiByteToWideChar(932, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (out.size() < at + static_cast<std::size_t>(length)) out.resize(at + static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, &out[at], length, nullptr, nullptr);
  return at + static_cast<std::size_t>(length);
}

std::string ViewerFormPath(const std::string& argument) { return argument; }

void UseBinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }

bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  WIN32_FIND_DATAA found;
  const FindSearch search(FindFirstFileA((folder + "\\*.*").c_str(), &found));
  if (!search.Valid()) return false;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") {
      // A file's attributes do not tell a device or a pipe apart: it is looked at before it is read.
      entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::kFolder
                                                                                   : EntryKind::kUnknown});
    }
  } while (FindNextFileA(search.Get(), &found));
  return true;
}

char PathSeparator() { return '\\'; }

std::string LastSystemError() { return SystemMessage(GetLastError()); }

std::string WhyNotARegularFile(const std::string& path) {
  // Opened for its attributes alone: nothing is read, another program's sharing does not stand in the
  // way (the reader's own open finds that out), and a folder opens too with backup semantics.
  const HANDLE opened =
      CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return LastSystemError();
  const OwnedHandle file(opened);
  std::string why;
  switch (GetFileType(file.Get())) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info;
      if (!GetFileInformationByHandle(file.Get(), &info)) {
        why = LastSystemError();
      } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        why = "is a folder";
      }
      break;
    }
    case FILE_TYPE_CHAR: why = "not a regular file (character device)"; break;
    case FILE_TYPE_PIPE: why = "not a regular file (pipe)"; break;
    default: why = "not a regular file"; break;
  }
  return why;
}
