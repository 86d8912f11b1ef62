#include "tools/dump_output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

#ifndef _WIN32
// Converts with one iconv descriptor; invalid input bytes are replaced one at a time, so a stray
// lead byte at the end of a value can't swallow the rest of the line.
std::string Convert(const char* to, const char* from, const std::string& text, const char* replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  char buffer[1024];
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += replacement;
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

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
  std::string message = length > 0 ? std::string(text, length) : "system error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}
#endif

}  // namespace

#ifdef _WIN32

std::string Cp932ToUtf8(const std::string& text) {
  if (text.empty()) return text;
  const int wideLength = MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), wide.data(), wideLength);
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, out.data(), length, nullptr, nullptr);
  return out;
}

std::string ViewerFormPath(const std::string& argument) { return argument; }

void UseBinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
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

std::string Cp932ToUtf8(const std::string& text) { return Convert("UTF-8", "CP932", text, "\xEF\xBF\xBD"); }

std::string ViewerFormPath(const std::string& argument) {
  std::string path = Convert("CP932", "UTF-8", argument, "?");
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

void UseBinaryStdout() {}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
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

bool ReadFileHead(const std::string& path, std::size_t most, std::vector<std::uint8_t>& head,
                  std::string& why) {
  // Non-blocking in case the path became a FIFO since it was looked at: the open does not wait for a
  // writer, and the type is checked again on what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = LastSystemError();
    return false;
  }
  struct stat info;
  why = fstat(fd, &info) != 0 ? LastSystemError() : WhyNotRegular(info.st_mode);
  head.resize(most);
  std::size_t done = 0;
  while (why.empty() && done < most) {
    const ssize_t got = ::read(fd, head.data() + done, most - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      why = LastSystemError();
    }
  }
  ::close(fd);
  head.resize(done);
  return why.empty();
}

#endif
