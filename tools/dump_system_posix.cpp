// What kamvista-dump asks of a POSIX system: the file head read as far as the reader looks, folders,
// the text conversion through the tables made at build time, and the system's reasons.
#include "tools/dump_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/cp932_convert.h"

namespace {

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

}  // namespace

std::size_t WriteUtf8FromCp932(std::string_view text, std::string& out, std::size_t at) {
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
