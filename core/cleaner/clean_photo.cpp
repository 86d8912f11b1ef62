// The safe write around the byte transform.
#include "cleaner/clean_photo.h"

#include "cleaner/cleaned_copy.h"

namespace cleaner {
namespace {

// The result's ok is false by default, so setting the reason is enough to make it a refusal.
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
    // An empty path means there is nothing to remove: no file was created, or it has been renamed
    // into place.
    if (!path_.empty()) system_.Remove(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Handed out by reference so that CreateTemporary writes the name straight into the guard, which
  // covers every return after that.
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
  std::string why;
  // Has to live to the end of the function: the cleaned copy's pieces point into these bytes, and
  // the final check reads them again.
  const std::unique_ptr<FileBytes> original = system.ReadWhole(in, why);
  if (!original) return Refused(in + ": " + why);
  FileIdentity inIdentity, outIdentity;
  if (!system.Identify(in, inIdentity)) return Refused(in + ": cannot tell which file it is");
  // Tested before force is looked at, so force cannot get past it. When nothing can be identified
  // at the destination, it is not the original and the write goes on.
  if (system.Identify(out, outIdentity) && outIdentity == inIdentity) {
    return Refused(out + ": names the original itself; the original is never written");
  }
  // An early answer before any work is done; the rename below gets force as well, and so still
  // refuses a file that appears in between.
  if (!force && system.Exists(out)) return Refused(out + ": exists already (--force replaces it)");

  CleanedCopy cleaned(original->data());
  CleanResult result = CleanPhotoInto(original->data(), original->size(), mode, cleaned);
  if (!result.ok) {
    result.reason = in + ": " + result.reason;
    return result;
  }

  // Declared before the file handle, so it is destroyed after it: on an early return the file is
  // closed first and removed second.
  TemporaryFile temporary(system);
  const std::string folder = system.FolderOf(out);
  std::unique_ptr<WritableFile> file = system.CreateTemporary(folder, temporary.path(), why);
  if (!file) {
    // Nothing was created, so whatever the failed call left in the path must not be removed.
    temporary.path().clear();
    return Refused(folder + ": cannot write a file there: " + why);
  }
  const bool written = cleaned.EachPiece(
      [&](const std::uint8_t* bytes, std::size_t size) { return file->Write(bytes, size, why); });
  std::string closeWhy;
  // Closed even after a failed write. The separate string keeps the close from overwriting the
  // write's reason, which is the one reported first.
  const bool closed = file->FlushAndClose(closeWhy);
  file.reset();
  if (!written || !closed) return Refused(out + ": cannot write the copy: " + (written ? closeWhy : why));

  {
    // The block lets go of the bytes read back before the temporary file is renamed, or removed on
    // a return from inside it.
    const std::unique_ptr<FileBytes> readBack = system.ReadWhole(temporary.path(), why);
    if (!readBack) return Refused(out + ": cannot read the copy back: " + why);
    if (!cleaned.Equals(readBack->data(), readBack->size())) {
      return Refused(out + ": the copy read back is not what was written");
    }
    // The comparison above shows that the disk holds what was built; this one shows that what was
    // built is a proper clean of the original.
    const CleanResult check =
        VerifyCleaned(original->data(), original->size(), readBack->data(), readBack->size(), mode);
    if (!check.ok) return Refused(out + ": " + check.reason);
  }

  if (!system.Rename(temporary.path(), out, force, why)) return Refused(out + ": cannot put the copy in place: " + why);
  // Only after a successful rename; until then the guard must still remove the file.
  temporary.Placed();
  return result;
}

}  // namespace cleaner
