#include "tools/dump_system.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "owners/owned.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/cp932_convert.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

#ifndef _WIN32
// Why a file of this type is not read; empty for a regular file. A directory gets the system's own
// reason for reading one; the others could be read, but a FIFO or a terminal might never end.
std::string WhyNotRegular(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "not a regular file (FIFO)";
  if (S_ISCHR(mode)) return "not a regular file (character device)";
  if (S_ISBLK(mode)) return "not a regular file (block device)";
  if (S_ISSOCK(mode)) return "not a regular file (socket)";
  return "not a regular file";
}
#else
std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  const OwnedLocal owned(text);
  std::string message = length > 0 ? std::string(text, length) : "system error " + std::to_string(code);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}
#endif

}  // namespace

#ifdef _WIN32

std::size_t WriteUtf8FromCp932(const std::string& text, std::string& out, std::size_t at) {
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
  const HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") {
      // A file's attributes do not tell a device or a pipe apart: it is looked at before it is read.
      entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::kFolder
                                                                                   : EntryKind::kUnknown});
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}

char PathSeparator() { return '\\'; }

std::string LastSystemError() { return SystemMessage(GetLastError()); }

std::string WhyNotARegularFile(const std::string& path) {
  // Opened for its attributes alone: nothing is read, another program's sharing does not stand in the
  // way (the reader's own open finds that out), and a folder opens too with backup semantics.
  const HANDLE file =
      CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastSystemError();
  std::string why;
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info;
      if (!GetFileInformationByHandle(file, &info)) {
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
  CloseHandle(file);
  return why;
}

#else

std::size_t WriteUtf8FromCp932(const std::string& text, std::string& out, std::size_t at) {
  return WriteUtf8(text, out, at);
}

std::string ViewerFormPath(const std::string& argument) {
  std::string path = Cp932FromUtf8(argument);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

void UseBinaryStdout() {}

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The listing's own type saves a look at each file; a link, or a file system that leaves the
    // type out, is looked at. (Reading opens without waiting and checks the type again on what it
    // opened, in case the entry has changed since.)
    EntryKind kind = EntryKind::kUnknown;
    if (entry->d_type == DT_DIR) {
      kind = EntryKind::kFolder;
    } else if (entry->d_type == DT_REG) {
      kind = EntryKind::kRegularFile;
    } else if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && IsDirectory(folder + '/' + name)) {
      kind = EntryKind::kFolder;
    }
    entries.push_back({name, kind});
  }
  closedir(dir);
  return true;
}

char PathSeparator() { return '/'; }

std::string LastSystemError() { return std::strerror(errno); }

std::string WhyNotARegularFile(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return LastSystemError();
  return WhyNotRegular(info.st_mode);
}

bool OpenRegularFile(const std::string& path, FileByteSource& source, std::size_t first, std::string& why) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    why = LastSystemError();
    return false;
  }
  struct stat info;
  why = fstat(descriptor, &info) != 0 ? LastSystemError() : WhyNotRegular(info.st_mode);
  if (!why.empty()) {
    ::close(descriptor);
    return false;
  }
  if (source.Adopt(descriptor, static_cast<std::uint64_t>(info.st_size), first)) return true;
  why = std::strerror(source.error());
  source.Close();
  return false;
}

#endif
