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
// One iconv descriptor for the life of the program: opening one looks the conversion up by name
// and costs as much as converting a few hundred bytes.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Appends the conversion of `text`; invalid input bytes are replaced one at a time, so a stray
  // lead byte at the end of a value can't swallow the rest of the line.
  void Append(const char* text, std::size_t size, const char* replacement, std::string& out) {
    char buffer[1024];
    char* in = const_cast<char*>(text);
    std::size_t inLeft = size;
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, outPtr);
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
        out += replacement;
        ++in;
        --inLeft;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }

  enum class Outcome { kCharacter, kIncomplete, kInvalid };

  // What the conversion makes of `size` bytes on their own: one whole character (its output in
  // `out`), the start of one, or bytes that begin none.
  Outcome Probe(const char* bytes, std::size_t size, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = size;
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (result != static_cast<std::size_t>(-1) && inLeft == 0) {
      out.assign(buffer, outPtr);
      return Outcome::kCharacter;
    }
    return result == static_cast<std::size_t>(-1) && error == EINVAL && outPtr == buffer
               ? Outcome::kIncomplete
               : Outcome::kInvalid;
  }

 private:
  iconv_t cd_;
};

// Code page 932 to UTF-8 exactly as converting the whole text with iconv would give it (a byte that
// begins no character becomes U+FFFD and the next byte is read afresh), but each byte and each
// two-byte character is asked of iconv once and its output kept: a listing is the same few labels
// over and over, and a call into iconv costs more than the line's other work.
class Cp932Decoder {
 public:
  Cp932Decoder() {
    if (!iconv_.ok()) return;
    std::memcpy(replacement_.utf8, kReplacement, 3);
    replacement_.length = 3;
    for (int byte = 0; byte < 256; ++byte) {
      const char text = static_cast<char>(byte);
      Known& known = singles_[byte];
      Learn(known, &text, 1);
      same_[byte] = known.advance == 1 && known.length == 1 && known.utf8[0] == text;
    }
    asciiSame_ = std::all_of(same_, same_ + 128, [](bool same) { return same; });
  }

  void Append(const std::string& text, std::string& out) {
    if (!iconv_.ok()) {  // no CP932 in this C library: the bytes as they are
      out += text;
      return;
    }
    // Each step writes four bytes and keeps at most three for each byte it reads (kLong aside), so
    // three bytes for each byte and one more are room enough.
    const std::size_t start = out.size();
    out.resize(start + 3 * text.size() + 1);
    char* to = &out[start];
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
      if (asciiSame_) {  // eight ASCII bytes at a time while there are
        std::uint64_t eight;
        while (end - at >= 8 && (std::memcpy(&eight, at, 8), (eight & 0x8080808080808080u) == 0)) {
          std::memcpy(to, at, 8);
          to += 8;
          at += 8;
        }
        if (at == end) break;
      }
      const auto lead = static_cast<std::uint8_t>(*at);
      if (same_[lead]) {
        *to++ = *at++;
        continue;
      }
      const Known* known = &singles_[lead];
      if (known->lead) known = end - at >= 2 ? &Pair(lead, static_cast<std::uint8_t>(at[1])) : &replacement_;
      if (known->advance == 0) {
        // A character longer than the room kept for it (none is: one CP932 character is one UTF-16
        // unit, three UTF-8 bytes at most): the whole text goes through iconv, which gives the same.
        out.resize(start);
        iconv_.Append(text.data(), text.size(), kReplacement, out);
        return;
      }
      std::memcpy(to, known->utf8, 4);
      to += known->length;
      at += known->advance;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
  }

 private:
  static constexpr const char* kReplacement = "\xEF\xBF\xBD";

  // What to write for the bytes at hand and how many of them it stands for: a character (1 or 2
  // bytes, up to three bytes of UTF-8), or the replacement for one byte that begins none. A lead
  // byte needs the next byte to tell; advance 0 is a character too long for the room kept.
  struct Known {
    bool known = false;
    bool lead = false;
    std::uint8_t advance = 1;
    std::uint8_t length = 0;
    char utf8[4] = {};
  };

  const Known& Pair(std::uint8_t lead, std::uint8_t trail) {
    std::unique_ptr<Known[]>& trails = pairs_[lead];
    if (!trails) trails.reset(new Known[256]);
    Known& known = trails[trail];
    if (!known.known) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      Learn(known, bytes, 2);
      if (known.lead) known = replacement_;  // two bytes and still no character
    }
    return known;
  }

  void Learn(Known& known, const char* bytes, std::size_t size) {
    std::string utf8;
    known = replacement_;
    known.known = true;
    switch (iconv_.Probe(bytes, size, utf8)) {
      case Iconv::Outcome::kCharacter:
        known.advance = utf8.size() <= 3 ? static_cast<std::uint8_t>(size) : 0;
        known.length = static_cast<std::uint8_t>(std::min<std::size_t>(utf8.size(), 3));
        std::memcpy(known.utf8, utf8.data(), known.length);
        return;
      case Iconv::Outcome::kIncomplete: known.lead = true; return;
      case Iconv::Outcome::kInvalid: return;
    }
  }

  Iconv iconv_{"UTF-8", "CP932"};
  Known replacement_;
  Known singles_[256];
  bool same_[256] = {};  // a one-byte character whose output is that byte
  bool asciiSame_ = false;
  std::unique_ptr<Known[]> pairs_[256];  // by lead byte, each made when that lead byte is first met
};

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

void AppendUtf8FromCp932(const std::string& text, std::string& out) {
  if (text.empty()) return;
  // Kept from line to line: a listing converts a few hundred thousand of them.
  static std::wstring wide;
  const int size = static_cast<int>(text.size());
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(932, 0, text.data(), size, nullptr, 0)));
  const int wideLength =
      MultiByteToWideChar(932, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, out.data() + start, length, nullptr, nullptr);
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

void AppendUtf8FromCp932(const std::string& text, std::string& out) {
  static Cp932Decoder decoder;
  decoder.Append(text, out);
}

std::string ViewerFormPath(const std::string& argument) {
  static Iconv toCp932("CP932", "UTF-8");
  std::string path;
  if (toCp932.ok()) {
    toCp932.Append(argument.data(), argument.size(), "?", path);
  } else {
    path = argument;
  }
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

bool ReadFileHead(const std::string& path, bool listedRegular, std::size_t most,
                  std::vector<std::uint8_t>& head, std::string& why) {
  // Non-blocking in case the path became a FIFO since it was looked at: the open does not wait for a
  // writer, and the type is checked again on what was opened. A file its folder's listing has just
  // named a regular file is read without that look (a system call costs here about a tenth of
  // reading the head): should it have been swapped for a FIFO or a device in between, the read
  // still neither waits nor takes more than `most` bytes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = LastSystemError();
    return false;
  }
  if (listedRegular) {
    why.clear();
  } else {
    struct stat info;
    why = fstat(fd, &info) != 0 ? LastSystemError() : WhyNotRegular(info.st_mode);
  }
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
