#include "tools/posix_file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>


namespace cleaner {
namespace {

// A photo larger than this is no photo the cleaner takes, as on Windows.
constexpr std::uint64_t kLargestPhoto = std::uint64_t{512} << 20;
constexpr int kTemporaryNameTries = 64;

std::string Reason() { return std::strerror(errno); }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

class PosixWritableFile final : public WritableFile {
 public:
  explicit PosixWritableFile(int fd) : fd_(fd) {}

  bool Write(const std::uint8_t* bytes, std::size_t size, std::string& why) override {
    while (size > 0) {
      const ssize_t written = write(fd_.get(), bytes, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        why = Reason();
        return false;
      }
      if (written == 0) {
        why = std::strerror(ENOSPC);
        return false;
      }
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }

  bool FlushAndClose(std::string& why) override {
    // A file system that writes later (NFS, a FUSE one) says here what went wrong.
    if (close(fd_.release()) != 0) {
      why = Reason();
      return false;
    }
    return true;
  }

 private:
  Descriptor fd_;
};

// A file's bytes mapped where the system keeps them: nothing is copied, and the pages are put in
// place in one go, where reading into memory of the process's own copies them and takes a fault for
// each page.
class MappedFile final : public FileBytes {
 public:
  MappedFile(void* map, std::size_t size) : map_(map), size_(size) {}
  ~MappedFile() override {
    if (size_ > 0) munmap(map_, size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const std::uint8_t* data() const override { return size_ > 0 ? static_cast<const std::uint8_t*>(map_) : nullptr; }
  std::size_t size() const override { return size_; }

 private:
  void* map_;
  std::size_t size_;
};

}  // namespace

std::unique_ptr<FileBytes> PosixFileSystem::ReadWhole(const std::string& path, std::string& why) {
  // Not waiting: a FIFO would hold the read for ever; it is refused below.
  const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0) {
    why = Reason();
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    why = S_ISDIR(info.st_mode) ? "is a folder" : "not a regular file";
    return nullptr;
  }
  if (static_cast<std::uint64_t>(info.st_size) > kLargestPhoto) {
    why = "larger than any photo it cleans (512 MiB)";
    return nullptr;
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  if (size == 0) return std::make_unique<MappedFile>(nullptr, 0);
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
  if (map == MAP_FAILED) {
    why = Reason();
    return nullptr;
  }
  return std::make_unique<MappedFile>(map, size);
}

bool PosixFileSystem::Identify(const std::string& path, FileIdentity& identity) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  identity.volume = static_cast<std::uint64_t>(info.st_dev);
  identity.file = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

bool PosixFileSystem::Exists(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) == 0) return true;
  // A path that cannot be looked at (a folder without search permission) is taken to exist: it is
  // not written over unasked.
  return errno != ENOENT && errno != ENOTDIR;
}

std::string PosixFileSystem::FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::unique_ptr<WritableFile> PosixFileSystem::CreateTemporary(const std::string& folder, std::string& path,
                                                               std::string& why) {
  // Names of its own for each process and moment; one taken already is passed over. Made with the
  // permissions a new file gets (0666 less the umask), which the copy keeps.
  const unsigned long seed = static_cast<unsigned long>(getpid()) * 2654435761ul ^
                             static_cast<unsigned long>(std::time(nullptr));
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    char number[32];
    std::snprintf(number, sizeof number, "%08lx", (seed + 7919ul * static_cast<unsigned long>(attempt)) & 0xFFFFFFFFul);
    std::string candidate = (folder.empty() || folder.back() == '/' ? folder : folder + "/") +
                            ".kamvista-clean-" + number + ".tmp";
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      path = std::move(candidate);
      return std::make_unique<PosixWritableFile>(fd);
    }
    if (errno != EEXIST) break;
  }
  why = Reason();
  return nullptr;
}

bool PosixFileSystem::Rename(const std::string& from, const std::string& to, bool replace, std::string& why) {
  if (replace) {
    if (rename(from.c_str(), to.c_str()) != 0) {
      why = Reason();
      return false;
    }
  } else if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // A file system that does not offer it: a link fails as well when the name is taken.
    if (errno != EINVAL && errno != ENOSYS) {
      why = Reason();
      return false;
    }
    if (link(from.c_str(), to.c_str()) != 0) {
      why = Reason();
      return false;
    }
    unlink(from.c_str());
  }
  return true;
}

bool PosixFileSystem::Remove(const std::string& path) { return unlink(path.c_str()) == 0; }

}  // namespace cleaner
