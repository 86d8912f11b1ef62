#include "tools/dump_output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "owners/owned.h"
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
// Copies `text` into `out` from `at` on, growing `out` when it is too short; returns where it ends.
std::size_t Place(const std::string& text, std::string& out, std::size_t at) {
  if (out.size() < at + text.size()) out.resize(at + text.size());
  std::memcpy(&out[at], text.data(), text.size());
  return at + text.size();
}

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
    tabSame_ = same_[static_cast<std::uint8_t>('\t')];
  }

  std::size_t Write(const std::string& text, std::string& out, std::size_t at) {
    if (!iconv_.ok()) return Place(text, out, at);  // no CP932 in this C library: the bytes as they are
    // Each step writes four bytes and keeps at most three for each byte it reads (a too long character
    // aside), so three bytes for each byte and one more are room enough.
    const std::size_t room = 3 * text.size() + 1;
    if (out.size() - std::min(at, out.size()) < room) out.resize(at + room);
    char* const begin = &out[at];
    char* to = begin;
    const char* from = text.data();
    const char* const end = from + text.size();
    // A line is a label, a value and maybe its meaning, between TABs. A TAB is no byte of a
    // double-byte character, so each part converts on its own as within the line.
    while (from < end) {
      const char* part = tabSame_ ? static_cast<const char*>(std::memchr(from, '\t', end - from)) : nullptr;
      const char* partEnd = part ? part : end;
      to = WritePart(from, partEnd, to);
      if (!to) {
        // A character longer than the room kept for it (none is: one CP932 character is one UTF-16
        // unit, three UTF-8 bytes at most): the whole text goes through iconv, which gives the same.
        std::string whole;
        iconv_.Append(text.data(), text.size(), kReplacement, whole);
        return Place(whole, out, at);
      }
      from = partEnd;
      if (from < end) *to++ = *from++;  // the TAB
    }
    return at + static_cast<std::size_t>(to - begin);
  }

 private:
  // Labels and meanings come from fixed lists, so the parts with other than ASCII in them are few
  // and come again line after line: each such part up to kKeptPart bytes is converted once and its
  // UTF-8 kept, up to kKeptBytes in all.
  static constexpr std::size_t kKeptPart = 96;
  static constexpr std::size_t kKeptBytes = 256 * 1024;
  static constexpr std::size_t kSlots = 2048;  // a power of two
  struct Kept {
    std::uint64_t hash = 0;
    std::uint32_t at = 0;  // in kept_: the part's bytes, then its UTF-8
    std::uint16_t size = 0, utf8Size = 0;
  };

  // Converts the bytes from `from` to `end` (no TAB among them) to `to`; returns where the output
  // ends, or nullptr for a character too long for its room.
  char* WritePart(const char* from, const char* end, char* to) {
    // ASCII only, the most common part, is copied as it is; the words read on the way make the hash.
    const std::size_t size = static_cast<std::size_t>(end - from);
    std::uint64_t hash = size * 0x9E3779B97F4A7C15u, high = 0;
    const char* at = from;
    for (; end - at >= 8; at += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, at, 8);
      high |= eight;
      hash = (hash ^ eight) * 0xFF51AFD7ED558CCDu;
      hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    for (int shift = 0; at < end; ++at, shift += 8)
      tail |= std::uint64_t{static_cast<std::uint8_t>(*at)} << shift;
    high |= tail;
    if (asciiSame_ && (high & 0x8080808080808080u) == 0) {
      std::memcpy(to, from, size);
      return to + size;
    }
    if (size > kKeptPart) return WriteCharacters(from, end, to);
    hash = (hash ^ tail) * 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 29;
    if (slots_.empty()) slots_.resize(kSlots);
    for (std::size_t probe = 0; probe < 4; ++probe) {
      Kept& slot = slots_[(hash + probe) & (kSlots - 1)];
      if (slot.size == 0) {  // not kept: convert, and keep it while there is room
        char* const written = WriteCharacters(from, end, to);
        const std::size_t utf8Size = written ? static_cast<std::size_t>(written - to) : 0;
        if (written && kept_.size() + size + utf8Size <= kKeptBytes) {
          slot = {hash, static_cast<std::uint32_t>(kept_.size()), static_cast<std::uint16_t>(size),
                  static_cast<std::uint16_t>(utf8Size)};
          kept_.append(from, size).append(to, utf8Size);
        }
        return written;
      }
      if (slot.hash == hash && slot.size == size && std::memcmp(kept_.data() + slot.at, from, size) == 0) {
        std::memcpy(to, kept_.data() + slot.at + size, slot.utf8Size);
        return to + slot.utf8Size;
      }
    }
    return WriteCharacters(from, end, to);
  }

  // Character by character, through the tables.
  char* WriteCharacters(const char* from, const char* end, char* to) {
    while (from < end) {
      const auto lead = static_cast<std::uint8_t>(*from);
      if (same_[lead]) {
        *to++ = *from++;
        continue;
      }
      const Known* known = &singles_[lead];
      if (known->lead)
        known = end - from >= 2 ? &Pair(lead, static_cast<std::uint8_t>(from[1])) : &replacement_;
      if (known->advance == 0) return nullptr;
      std::memcpy(to, known->utf8, 4);
      to += known->length;
      from += known->advance;
    }
    return to;
  }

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
  bool tabSame_ = false;
  std::vector<Kept> slots_;  // by hash, made at the first part that is not ASCII
  std::string kept_;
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
  static Cp932Decoder decoder;
  return decoder.Write(text, out, at);
}

std::string ViewerFormPath(const std::string& argument) {
  static Iconv toCp932("CP932", "UTF-8");
  // Whether ASCII stays as it is, asked once: then a name in ASCII, as most are, needs no call.
  static const bool asciiSame = [] {
    std::string ascii(128, '\0'), converted;
    for (int i = 0; i < 128; ++i) ascii[i] = static_cast<char>(i);
    if (toCp932.ok()) toCp932.Append(ascii.data(), ascii.size(), "?", converted);
    return converted == ascii;
  }();
  std::string path;
  if (!toCp932.ok() ||
      (asciiSame && std::all_of(argument.begin(), argument.end(), [](char c) { return (c & 0x80) == 0; }))) {
    path = argument;
  } else {
    toCp932.Append(argument.data(), argument.size(), "?", path);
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

bool ReadFileHead(const std::string& path, bool listedRegular, const HeadSize& size,
                  std::vector<std::uint8_t>& head, std::size_t& length, std::string& why) {
  // Non-blocking in case the path became a FIFO since it was looked at: the open does not wait for a
  // writer, and the type is checked again on what was opened. A file its folder's listing has just
  // named a regular file is read without that look (a system call costs here about a tenth of
  // reading the head): should it have been swapped for a FIFO or a device in between, the read
  // still neither waits nor takes more than size.most bytes.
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
  // Grown once, never shrunk: filling 64 KiB with zeros for every file would cost more than the read.
  if (head.size() < size.most) head.resize(size.most);
  std::size_t done = 0, wanted = size.first;
  bool told = false;
  while (why.empty() && done < wanted) {
    const ssize_t got = ::read(fd, head.data() + done, wanted - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      if (!told && done >= size.first) {
        wanted = std::min(size.most, std::max(done, size.wanted(head.data(), done)));
        told = true;
      }
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      why = LastSystemError();
    }
  }
  ::close(fd);
  length = done;
  return why.empty();
}

#endif
