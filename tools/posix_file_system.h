// The cleaner's file system on POSIX systems, for the native tool and the tests: a file's identity as
// its device and inode, the rename that does not replace by link and unlink.
#pragma once

#include "cleaner/file_system.h"

namespace cleaner {

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<FileBytes> ReadWhole(const std::string& path, std::string& why) override;
  bool Identify(const std::string& path, FileIdentity& identity) override;
  bool Exists(const std::string& path) override;
  std::string FolderOf(const std::string& path) override;
  std::unique_ptr<WritableFile> CreateTemporary(const std::string& folder, std::string& path,
                                                std::string& why) override;
  bool Rename(const std::string& from, const std::string& to, bool replace, std::string& why) override;
  bool Remove(const std::string& path) override;
};

}  // namespace cleaner
