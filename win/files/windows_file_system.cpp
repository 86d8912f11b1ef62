#include "files/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include "cleaner/read_bytes.h"
#include "files/system_message.h"
#include "owners/owned.h"
#include "text/cp932.h"

namespace cleaner {
namespace {

// A photo larger than this is no photo the cleaner takes; the bound keeps a 32-bit process from
// asking for more memory than it has.
constexpr std::uint64_t kLargestPhoto = std::uint64_t{512} << 20;
// Tries at a name of its own before the folder is taken to refuse new files for another reason.
constexpr int kTemporaryNameTries = 64;

std::string LastError() { return SystemMessage(GetLastError()); }

// Opened for its attributes alone: another program's sharing does not stand in the way, and a folder
// opens too with backup semantics.
HANDLE OpenForAttributes(const std::string& path) {
  return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

class WindowsWritableFile final : public WritableFile {
 public:
  explicit WindowsWritableFile(HANDLE file) : file_(file) {}

  bool Write(const std::uint8_t* bytes, std::size_t size, std::string& why) override {
    while (size > 0) {
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(file_.Get(), bytes, piece, &written, nullptr)) {
        why = LastError();
        return false;
      }
      if (written == 0) {
        why = SystemMessage(ERROR_DISK_FULL);
        return false;
      }
      bytes += written;
      size -= written;
    }
    return true;
  }

  bool FlushAndClose(std::string& why) override {
    if (!CloseHandle(file_.Release())) {
      why = LastError();
      return false;
    }
    return true;
  }

 private:
  OwnedHandle file_;
};

}  // namespace

std::unique_ptr<FileBytes> WindowsFileSystem::ReadWhole(const std::string& path, std::string& why) {
  const HANDLE opened = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    why = LastError();
    return nullptr;
  }
  const OwnedHandle file(opened);
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.Get(), &info)) {
    why = "not a regular file";
    return nullptr;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    why = "is a folder";
    return nullptr;
  }
  const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (size > kLargestPhoto) {
    why = "larger than any photo it cleans (512 MiB)";
    return nullptr;
  }
  std::unique_ptr<ReadBytes> bytes = ReadBytes::Make(static_cast<std::size_t>(size));
  if (!bytes) {
    why = "not enough memory to read it";
    return nullptr;
  }
  std::size_t have = 0;
  while (have < bytes->capacity()) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), bytes->buffer() + have, static_cast<DWORD>(bytes->capacity() - have), &got, nullptr)) {
      why = LastError();
      return nullptr;
    }
    if (got == 0) break;  // shorter than a moment ago: what arrived is the file
    have += got;
  }
  bytes->Arrived(have);
  return bytes;
}

bool WindowsFileSystem::Identify(const std::string& path, FileIdentity& identity) {
  const HANDLE opened = OpenForAttributes(path);
  if (opened == INVALID_HANDLE_VALUE) return false;
  const OwnedHandle file(opened);
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.Get(), &info)) return false;
  identity.volume = info.dwVolumeSerialNumber;
  identity.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return true;
}

bool WindowsFileSystem::Exists(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  // A file another program holds without sharing still exists; only "not there" says it does not.
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}

std::string WindowsFileSystem::FolderOf(const std::string& path) {
  // A slash is never a trail byte of code page 932; a backslash can be, so it is looked for by
  // character.
  const std::size_t backslash = cp932::FindLastBackslash(path);
  const std::size_t slash = path.rfind('/');
  std::size_t cut = std::string::npos;
  if (backslash != std::string::npos) cut = backslash;
  if (slash != std::string::npos && (cut == std::string::npos || slash > cut)) cut = slash;
  if (cut == std::string::npos) {
    // "C:photo.jpg" lies in drive C's current folder.
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return ".";
  }
  // The root keeps its separator: "C:\" and "\" are folders, "C:" is another.
  if (cut == 0 || (cut == 2 && path[1] == ':')) return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

std::unique_ptr<WritableFile> WindowsFileSystem::CreateTemporary(const std::string& folder, std::string& path,
                                                                 std::string& why) {
  const char last = folder.empty() ? '\\' : folder.back();
  const bool separated = last == '/' || last == ':' ||
                         (last == '\\' && cp932::FindLastBackslash(folder) == folder.size() - 1);
  const std::string prefix = folder + (separated ? "" : "\\") + "~kamvista-clean-";
  // The process and the tick make names that two cleaners running at once do not share; a name
  // taken already is passed over.
  const DWORD seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    char number[16];
    wsprintfA(number, "%08lx", static_cast<unsigned long>(seed + static_cast<DWORD>(attempt) * 7919u));
    std::string candidate = prefix + number + ".tmp";
    const HANDLE created = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      path = std::move(candidate);
      return std::make_unique<WindowsWritableFile>(created);
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  why = LastError();
  return nullptr;
}

bool WindowsFileSystem::Rename(const std::string& from, const std::string& to, bool replace, std::string& why) {
  if (MoveFileExA(from.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) return true;
  why = LastError();
  return false;
}

bool WindowsFileSystem::Remove(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

}  // namespace cleaner
