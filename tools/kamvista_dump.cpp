// kamvista-dump: prints the EXIF listing of photos exactly as the viewer's table receives it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exif/exif_reader.h"
#include "exif/jpeg_locator.h"
#include "tools/command_line.h"
#include "tools/dump_system.h"
#include "tools/restored_utf8.h"
#include "viewer_rules/photo_name.h"

namespace {

const char kProgram[] = "kamvista-dump";
const char kUsage[] =
    "Usage: kamvista-dump [--raw] [--] PATH...\n"
    "\n"
    "Prints the EXIF listing of each photo (JPEG, HEIF/HEIC/AVIF, TIFF, a camera's raw file, PNG,\n"
    "WebP) as Kamvista shows it: a line naming the file, then one line per EXIF entry with the item\n"
    "name, the value and its meaning separated by TAB characters (a label may hold TABs of its own, as\n"
    "in the viewer's table). Files are separated by an empty line. A folder lists the photos that\n"
    "Kamvista's folder scan takes from it: every file whose name ends in an extension Kamvista reads\n"
    "(.jpg, .heic, .dng, .png...) or holds jpg, JPG, gif, GIF, mpg or MPG (sub-folders are left out).\n"
    "\n"
    "Options:\n"
    "  --raw        write the lines as code page 932 bytes, as the viewer holds them (default: UTF-8)\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "  --           end of options (for a PATH that begins with -)\n"
    "\n"
    "Exit status: 0 when every photo was listed in full; 1 when a path could not be listed (not a\n"
    "regular file, not readable, not a photo file it reads, or one that holds no EXIF block: a JPEG\n"
    "without an EXIF segment before its picture data, a HEIF without an Exif item...) or its EXIF\n"
    "segment ends before its length says (the lines that arrived are printed); a message on stderr\n"
    "names each, and the other paths are still listed. 2 on bad usage.\n";

#ifndef _WIN32
// The first read. A camera's entries, their texts and its maker note lie in the segment's first
// kilobytes and its thumbnail after them, which the listing does not show: the reader has the file
// read on only as far as it looks, and the thumbnail is mostly never copied. A maker note of a few
// kilobytes puts IFD1 past 4 KiB, and a second read costs more than copying 4 KiB more in the first.
// The segments that come before the EXIF segment in many files (a JFIF APP0, an ICC profile, an XMP
// packet of a few kilobytes) are in it too.
constexpr std::size_t kFirstRead = 8192;
#endif

static_assert(kMostMarkersBeforeExif == 65536, "the message below names the limit");

const char* Why(ExifReadFailure failure) {
  switch (failure) {
    case ExifReadFailure::kCannotOpen: return "cannot open the file";
    case ExifReadFailure::kNotJpeg:
      return "not a photo file it reads (JPEG, HEIF/HEIC/AVIF, TIFF, a camera's raw file, PNG, WebP)";
    case ExifReadFailure::kNoExif: return "holds no EXIF segment";
    case ExifReadFailure::kEndsBeforeExif:
      return "holds no EXIF segment: the file ends among its JPEG segments";
    case ExifReadFailure::kBadMarker: return "holds no EXIF segment before a damaged JPEG marker";
    case ExifReadFailure::kTooManyMarkers: return "holds no EXIF segment among its first 65536 JPEG markers";
    case ExifReadFailure::kSegmentLength: return "the EXIF segment's length is too small to hold any data";
    case ExifReadFailure::kOutOfMemory: return "not enough memory to list it";
    case ExifReadFailure::kNone: break;
  }
  return "unknown failure";
}

// Why the locator of a container other than JPEG found no EXIF block in it, said of "a HEIF file".
const char* Why(LocatorFault fault) {
  switch (fault) {
    case LocatorFault::kNotContainer: return "whose header is damaged";
    case LocatorFault::kTruncated: return "that ends before its EXIF block";
    case LocatorFault::kBadSize: return "with a box or chunk size that does not fit the file";
    case LocatorFault::kBadField: return "with a field that its format does not allow";
    case LocatorFault::kBadOffset: return "with an offset that leads outside the file";
    case LocatorFault::kTooMany: return "with more boxes, items or chunks before its EXIF block than any file has";
    case LocatorFault::kUnsupported:
      return "whose EXIF block is laid out in a way not read (in pieces apart, in another file, or BigTIFF)";
    case LocatorFault::kNoExif:
    case LocatorFault::kNone: break;
  }
  return "without an EXIF block";
}

std::string Why(const CExifReader& reader) {
  const ExifContainer container = reader.m_container;
  if (reader.m_failure != ExifReadFailure::kNoExif || container == ExifContainer::kJpeg ||
      container == ExifContainer::kUnknown) {
    return Why(reader.m_failure);
  }
  return std::string("a ") + ContainerName(container) + " file " + Why(reader.m_locatorFault);
}

// The listing goes out in large blocks: a write per line, or per few kilobytes as stdio's own
// buffer would, costs more than reading the photos. Everything listed so far is written before any
// message, so that messages and listings arrive in order on a shared terminal or file.
class Dumper {
 public:
  explicit Dumper(bool raw) : raw_(raw), eachFile_(StdoutIsTerminal()) {
    reader_.m_keepThumbnail = false;  // a listing shows none
    // Room for a block and the photo that ends it, made once: growing by doubling would touch fresh
    // pages again and again, each costing more than the system call that writes the block.
    out_.reserve(2 * kBlock);
    // The blocks are the buffering: through stdio's own buffer each would leave in two or three writes.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  ~Dumper() { Flush(); }
  Dumper(const Dumper&) = delete;
  Dumper& operator=(const Dumper&) = delete;

  // Lists one photo; false (and a message) when it is not a readable EXIF JPEG or was cut short.
  bool DumpPhoto(const std::string& path) { return DumpChecked(path, WhyNotARegularFile(path)); }

  bool DumpFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    if (!ListFolder(folder, entries)) {
      Complain(folder, LastSystemError());
      return false;
    }
#ifndef _WIN32
    // Windows lists in name order, as the viewer sees it; readdir's order means nothing.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
#endif
    bool ok = true;
    std::string path;
    for (const FolderEntry& entry : entries) {
      if (entry.kind == EntryKind::kFolder) continue;  // as the viewer's scan: a sub-folder is no photo
      if (!IsPhotoName(ViewerFormPath(entry.name))) continue;
      path = folder;
      if (path.empty() || path.back() != PathSeparator()) path += PathSeparator();
      path += entry.name;
      ok = (entry.kind == EntryKind::kRegularFile ? DumpChecked(path, "") : DumpPhoto(path)) && ok;
    }
    return ok;
  }

  // Writes out what is listed so far.
  void Flush() {
    if (used_ > 0) std::fwrite(out_.data(), 1, used_, stdout);
    used_ = 0;
    std::fflush(stdout);
  }

 private:
  // Big enough that the writes cost little beside the reads, small enough to stay in the cache.
  static constexpr std::size_t kBlock = 64 * 1024;

  // `why`: why the path is no regular file, found by looking at it or by its folder's listing.
  bool DumpChecked(const std::string& path, std::string why) {
    if (!why.empty() || !Read(path, why)) {
      Complain(path, why);
      return false;
    }
    if (listed_++ > 0) Put("\n", 1);
    const cp932::Substitution* next = reader_.m_substitutions.data();
    const cp932::Substitution* const last = next + reader_.m_substitutions.size();
    for (std::size_t i = 0; i < reader_.m_lines.size(); ++i) {
      const ExifLine& line = reader_.m_lines[i];
      if (raw_) {
        Put(line.data(), line.size());
      } else if (next != last && next->line == i) {
        // UTF-8 can write what code page 932 can't: the characters the reader wrote "?" for.
        const cp932::Substitution* const first = next;
        while (next != last && next->line == i) ++next;
        used_ = WriteRestoredUtf8(line, first, next, out_, used_);
      } else {
        used_ = WriteUtf8FromCp932(line, out_, used_);
      }
      Put("\n", 1);
    }
    if (reader_.m_segmentTruncated) {
      Complain(path, "the file ends inside its EXIF segment; listed what arrived");
      return false;
    }
    // On a terminal each photo shows as soon as it is listed; elsewhere in blocks.
    if (eachFile_ || used_ >= kBlock) Flush();
    return true;
  }

  void Put(const char* bytes, std::size_t size) {
    if (out_.size() < used_ + size) out_.resize(used_ + size);
    std::memcpy(&out_[used_], bytes, size);
    used_ += size;
  }

  // One line naming the program and the path, as command-line tools report.
  void Complain(const std::string& path, const std::string& why) {
    Flush();
    std::fprintf(stderr, "kamvista-dump: %s: %s\n", path.c_str(), why.c_str());
  }

 private:
  bool Read(const std::string& path, std::string& why) {
#ifdef _WIN32
    if (reader_.Read(path)) return true;
    // The reader opens the file as the viewer does, without sharing, so a file another program has
    // open fails here. Nothing the reader does after a failed open sets the thread's last error.
    why = reader_.m_failure == ExifReadFailure::kCannotOpen ? LastSystemError() : Why(reader_);
    return false;
#else
    // Elsewhere the path is UTF-8 with slashes; the reader gets the bytes and the path as the viewer
    // would have it, so that the file line names the file as on Windows.
    if (!OpenRegularFile(path, source_, kFirstRead, why)) return false;
    const bool ok = reader_.ReadFrom(source_, ViewerFormPath(path));
    source_.Close();
    if (source_.error() != 0) {  // a listing that a failed read left short is no listing
      why = std::strerror(source_.error());
      return false;
    }
    if (ok) return true;
    why = Why(reader_);
    return false;
#endif
  }

  bool raw_;
  bool eachFile_;
  std::string out_;  // the listing not yet written: its first used_ bytes
  std::size_t used_ = 0;
  int listed_ = 0;
  CExifReader reader_;
#ifndef _WIN32
  // Its window is made once, for every photo.
  FileByteSource source_{CExifReader::kLongestHead};
#endif
};

}  // namespace

int main(int argc, char** argv) {
  bool raw = false;
  std::vector<std::string> paths;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && command_line::AnswersHelpOrVersion(kProgram, kUsage, arg)) {
      return 0;
    } else if (options && arg == "--raw") {
      raw = true;
    } else if (options && command_line::IsOption(arg)) {
      return command_line::UsageError(kProgram, "unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) return command_line::UsageError(kProgram, "no PATH given");

  UseBinaryStdout();
  Dumper dumper(raw);
  bool ok = true;
  for (const std::string& path : paths) {
    ok = (IsDirectory(path) ? dumper.DumpFolder(path) : dumper.DumpPhoto(path)) && ok;
  }
  return ok ? 0 : 1;
}
