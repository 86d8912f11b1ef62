// kamvista-dump: prints the EXIF listing of photos exactly as the viewer's table receives it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "exif/exif_reader.h"
#include "tools/dump_output.h"
#include "viewer/photo_name.h"

namespace {

const char kUsage[] =
    "Usage: kamvista-dump [--raw] PATH...\n"
    "\n"
    "Prints the EXIF listing of each JPEG photo as Kamvista shows it: a line naming the file, then one\n"
    "line per EXIF entry with the item name, the value and its meaning separated by TAB characters\n"
    "(a label may hold TABs of its own, as in the viewer's table). Files are separated by an empty line.\n"
    "A folder lists the photos that Kamvista's folder scan takes from it: every entry whose name holds\n"
    "jpg, JPG, gif, GIF, mpg or MPG.\n"
    "\n"
    "Options:\n"
    "  --raw    write the lines as code page 932 bytes, as the viewer holds them (default: UTF-8)\n"
    "  --help   show this text\n"
    "  --       end of options\n"
    "\n"
    "Exit status: 0 when every photo was listed, 1 when a path was not a readable JPEG file that\n"
    "begins with an EXIF segment (a message on stderr names it; the others are still listed),\n"
    "2 on bad usage.\n";

const char* Why(ExifReadFailure failure) {
  switch (failure) {
    case ExifReadFailure::kCannotOpen: return "cannot open the file (missing, unreadable or in use)";
    case ExifReadFailure::kTooShort: return "shorter than 12 bytes";
    case ExifReadFailure::kNotExif: return "does not begin with an EXIF APP1 segment";
    case ExifReadFailure::kSegmentLength: return "the EXIF segment's length is too small to hold any data";
    case ExifReadFailure::kOutOfMemory: return "not enough memory to list it";
    case ExifReadFailure::kNone: break;
  }
  return "unknown failure";
}

class Dumper {
 public:
  explicit Dumper(bool raw) : raw_(raw) {}

  // Lists one photo; false (and a message) when it is not a readable EXIF JPEG.
  bool DumpPhoto(const std::string& path) {
    if (!Read(path)) {
      std::fprintf(stderr, "kamvista-dump: %s: %s\n", path.c_str(), Why(reader_.m_failure));
      return false;
    }
    if (listed_++ > 0) std::fputc('\n', stdout);
    for (const ExifLine& line : reader_.m_lines) {
      const std::string text = raw_ ? line : Cp932ToUtf8(line);
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fputc('\n', stdout);
    }
    return true;
  }

  bool DumpFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (!ListFolder(folder, names)) {
      std::fprintf(stderr, "kamvista-dump: %s: cannot list the folder\n", folder.c_str());
      return false;
    }
#ifndef _WIN32
    // Windows lists in name order, as the viewer sees it; readdir's order means nothing.
    std::sort(names.begin(), names.end());
#endif
    bool ok = true;
    for (const std::string& name : names) {
      if (!IsPhotoName(ViewerFormPath(name))) continue;
      std::string path = folder;
      if (path.empty() || path.back() != PathSeparator()) path += PathSeparator();
      path += name;
      if (IsDirectory(path)) continue;  // as the viewer's scan: a sub-folder is no photo
      ok = DumpPhoto(path) && ok;
    }
    return ok;
  }

 private:
  bool Read(const std::string& path) {
#ifdef _WIN32
    return reader_.Read(path);
#else
    // Elsewhere the path is UTF-8 with slashes; the reader gets the bytes and the path as the viewer
    // would have it, so that the file line names the file as on Windows.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      reader_.m_failure = ExifReadFailure::kCannotOpen;
      return false;
    }
    // The most the reader looks at: 12 bytes, then a 65535-byte segment's rest and two more bytes.
    std::vector<std::uint8_t> head(12 + 65535 - 6);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    return reader_.ReadBytes(head.data(), static_cast<std::size_t>(file.gcount()), ViewerFormPath(path));
#endif
  }

  bool raw_;
  int listed_ = 0;
  CExifReader reader_;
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
    } else if (options && arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (options && arg == "--raw") {
      raw = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "kamvista-dump: unknown option %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  UseBinaryStdout();
  Dumper dumper(raw);
  bool ok = true;
  for (const std::string& path : paths) {
    ok = (IsDirectory(path) ? dumper.DumpFolder(path) : dumper.DumpPhoto(path)) && ok;
  }
  return ok ? 0 : 1;
}
