// What the cleaner asks of the system to write a copy safely: the whole original, whether two paths
// name one file, a new file of its own in a folder, and renaming it into place. A POSIX half serves the
// native tool and the tests, a Win32 half (win/files) the Windows tool and the viewer; the tests' fake
// fails on request, as a full disk or a vanished folder would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cleaner {

// What makes a file itself whatever path names it: device and inode on POSIX, volume serial number
// and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// A whole file's bytes as the file system lends them.
class FileBytes {
 public:
  virtual ~FileBytes() = default;
  virtual const std::uint8_t* data() const = 0;
  virtual std::size_t size() const = 0;
};

// Bytes read into memory: what a file system that reads files whole, or a fake, lends.
class BufferedBytes final : public FileBytes {
 public:
  explicit BufferedBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const std::uint8_t* data() const override { return bytes_.data(); }
  std::size_t size() const override { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A file this process created and is writing; closed (not removed) when it ends.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all `size` bytes; false with the system's reason when some could not be written (a full
  // disk gives a short write and then the reason).
  virtual bool Write(const std::uint8_t* bytes, std::size_t size, std::string& why) = 0;
  // Hands what was written to the system and closes the file; false with the reason. The copy is not
  // forced to the disk: the original is never at stake, a copy that a power cut catches before the
  // system wrote it is made again, and forcing each would make cleaning a folder take three times as
  // long as copying it.
  virtual bool FlushAndClose(std::string& why) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The whole regular file at `path`; null with the system's reason ("No such file or directory",
  // "not a regular file").
  virtual std::unique_ptr<FileBytes> ReadWhole(const std::string& path, std::string& why) = 0;

  // The identity of the file `path` names (a symbolic link followed); false when it names nothing
  // that can be looked at.
  virtual bool Identify(const std::string& path, FileIdentity& identity) = 0;

  // Whether `path` names anything at all (a dangling symbolic link included).
  virtual bool Exists(const std::string& path) = 0;

  // The folder part of `path` as this system splits it ("." for a bare name): where the temporary
  // file goes, so that the rename stays on one volume.
  virtual std::string FolderOf(const std::string& path) = 0;

  // Creates a new file that did not exist, of a name of its own in `folder`, open for writing; its
  // path in `path`. Null with the reason when it cannot (no such folder, no permission).
  virtual std::unique_ptr<WritableFile> CreateTemporary(const std::string& folder, std::string& path,
                                                        std::string& why) = 0;

  // Renames `from` to `to`. Without `replace` it fails when `to` exists, never overwriting a file
  // that appeared since it was looked at; with it, `to` is replaced in one step.
  virtual bool Rename(const std::string& from, const std::string& to, bool replace, std::string& why) = 0;

  // Removes the file; false when it could not.
  virtual bool Remove(const std::string& path) = 0;
};

}  // namespace cleaner
