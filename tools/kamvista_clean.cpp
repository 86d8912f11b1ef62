// kamvista-clean: writes a copy of a photo without its position, or without its metadata.
#include <cstdio>
#include <string>
#include <vector>

#include "cleaner/clean_photo.h"
#include "tools/command_line.h"
#ifdef _WIN32
#include "files/windows_file_system.h"
#else
#include "tools/posix_file_system.h"
#endif

namespace {

const char kProgram[] = "kamvista-clean";
const char kUsage[] =
    "Usage: kamvista-clean (--location | --all) [--force] [--] IN OUT\n"
    "\n"
    "Writes OUT, a copy of the photo IN (JPEG, PNG or WebP) without the metadata named, and never\n"
    "writes IN. The picture is copied byte for byte (no re-encoding), as are the segments and chunks\n"
    "that are not metadata; what follows the picture's end (a motion photo's video) is left out.\n"
    "\n"
    "Options:\n"
    "  --location   remove the position: the GPS IFD and its pointer, and the XMP packet's exif:GPS\n"
    "               properties (an extended XMP that holds any is dropped); every other entry stays\n"
    "  --all        remove EXIF, XMP, IPTC (APP13) and comments (a PNG's text chunks); the ICC profile\n"
    "               stays, and the Orientation, in an EXIF block of its own, where it is not 1\n"
    "  --force      replace OUT when it exists (never IN, whatever the path that names it)\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "  --           end of options (for a path that begins with -)\n"
    "\n"
    "The copy is written to a new file in OUT's folder, read back and checked (it must read as a photo,\n"
    "its picture bytes must equal the original's, and with --location it must hold no position), then\n"
    "renamed to OUT. What was removed is said on stdout, a line each.\n"
    "\n"
    "Exit status: 0 when OUT was written; 1 when it was not (IN cannot be read or is not a photo it\n"
    "cleans, OUT names IN or exists, its folder cannot be written, the disk is full, the check\n"
    "failed), with why on stderr and neither OUT nor a temporary file left behind; 2 on bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
  bool options = true, force = false, location = false, all = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && command_line::AnswersHelpOrVersion(kProgram, kUsage, arg)) {
      return 0;
    } else if (options && arg == "--location") {
      location = true;
    } else if (options && arg == "--all") {
      all = true;
    } else if (options && arg == "--force") {
      force = true;
    } else if (options && command_line::IsOption(arg)) {
      return command_line::UsageError(kProgram, "unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (location == all) {
    return command_line::UsageError(kProgram, location ? "--location and --all exclude each other"
                                                       : "neither --location nor --all given");
  }
  if (paths.size() != 2) {
    return command_line::UsageError(kProgram, paths.size() < 2 ? "IN and OUT are both needed" : "more than IN and OUT given");
  }

#ifdef _WIN32
  cleaner::WindowsFileSystem system;
#else
  cleaner::PosixFileSystem system;
#endif
  const cleaner::CleanResult result = cleaner::CleanPhotoFile(
      paths[0], paths[1], location ? cleaner::CleanMode::kLocation : cleaner::CleanMode::kAll, force, system);
  if (!result.ok) {
    std::fprintf(stderr, "%s: %s\n", kProgram, result.reason.c_str());
    return 1;
  }
  for (const std::string& note : result.notes) std::printf("%s\n", note.c_str());
  return 0;
}
