// The cleaner's file system on Windows: paths in code page 932 through the ...A functions, a file's
// identity as its volume serial number and file index, the rename by MoveFileEx.
#pragma once

#include "cleaner/file_system.h"

namespace cleaner {

class WindowsFileSystem final : public FileSystem {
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
