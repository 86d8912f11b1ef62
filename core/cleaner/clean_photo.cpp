// The safe write around the byte transform.
#include "cleaner/clean_photo.h"

namespace cleaner {
namespace {

CleanResult Refused(std::string why) {
  CleanResult result;
  result.reason = std::move(why);
  return result;
}

// Takes the temporary file away again, whatever became of it.
class TemporaryFile {
 public:
  explicit TemporaryFile(FileSystem& system) : system_(system) {}
  ~TemporaryFile() {
    if (!path_.empty()) system_.Remove(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::string& path() { return path_; }
  // It was renamed into place: nothing of it is left to take away.
  void Placed() { path_.clear(); }

 private:
  FileSystem& system_;
  std::string path_;
};

}  // namespace

CleanResult CleanPhotoFile(const std::string& in, const std::string& out, CleanMode mode, bool force,
                           FileSystem& system) {
  std::vector<std::uint8_t> original;
  std::string why;
  if (!system.ReadWhole(in, original, why)) return Refused(in + ": " + why);
  FileIdentity inIdentity, outIdentity;
  if (!system.Identify(in, inIdentity)) return Refused(in + ": cannot tell which file it is");
  if (system.Identify(out, outIdentity) && outIdentity == inIdentity) {
    return Refused(out + ": names the original itself; the original is never written");
  }
  if (!force && system.Exists(out)) return Refused(out + ": exists already (--force replaces it)");

  std::vector<std::uint8_t> cleaned;
  CleanResult result = CleanPhotoBytes(original.data(), original.size(), mode, cleaned);
  if (!result.ok) {
    result.reason = in + ": " + result.reason;
    return result;
  }

  TemporaryFile temporary(system);
  const std::string folder = system.FolderOf(out);
  std::unique_ptr<WritableFile> file = system.CreateTemporary(folder, temporary.path(), why);
  if (!file) {
    temporary.path().clear();
    return Refused(folder + ": cannot write a file there: " + why);
  }
  const bool written = file->Write(cleaned.data(), cleaned.size(), why);
  std::string closeWhy;
  const bool closed = file->FlushAndClose(closeWhy);
  file.reset();
  if (!written || !closed) return Refused(out + ": cannot write the copy: " + (written ? closeWhy : why));

  std::vector<std::uint8_t> readBack;
  if (!system.ReadWhole(temporary.path(), readBack, why)) return Refused(out + ": cannot read the copy back: " + why);
  if (readBack != cleaned) return Refused(out + ": the copy read back is not what was written");
  const CleanResult check = VerifyCleaned(original.data(), original.size(), readBack.data(), readBack.size(), mode);
  if (!check.ok) return Refused(out + ": " + check.reason);

  if (!system.Rename(temporary.path(), out, force, why)) return Refused(out + ": cannot put the copy in place: " + why);
  temporary.Placed();
  return result;
}

}  // namespace cleaner
