#include "viewer/app_settings.h"

#include <windows.h>

#include "framework/app.h"
#include "owners/owned.h"
#include "ansi_path/ansi_path.h"
#include "viewer_rules/photo_name.h"

int g_expandPicture = 0;

namespace {
constexpr char kSection[] = "PelmoraSettings";
constexpr char kExpandPicture[] = "ExpandPicture";

}  // namespace

void CAppSettings::Load() {
  const App* app = App::Current();
  g_expandPicture = app ? app->GetProfileInt(kSection, kExpandPicture, 0) : 0;
}

void CAppSettings::Save() {
  if (const App* app = App::Current()) app->WriteProfileInt(kSection, kExpandPicture, g_expandPicture);
}

// No backslash check before the pattern: the caller's folder is used exactly as given, so the
// collected paths start with it unchanged. The names are listed in UTF-16: the filter reads the real
// name, and one the code page cannot write is taken by its short name when the volume gave it one,
// or left out.
void CAppSettings::ScanFolder(std::string folder, std::vector<std::string>& out) {
  const std::wstring pattern = ansi_path::Widen(folder + "\\*.*");
  WIN32_FIND_DATAW entry;
  const FindSearch search(FindFirstFileW(pattern.c_str(), &entry));
  if (!search.Valid()) return;
  out.clear();
  do {
    const std::wstring_view name = entry.cFileName;
    // A sub-folder named like a photo is no photo (and "." and ".." are folders too).
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsPhotoName(ansi_path::Marked(name)))
      continue;
    if (const auto reachable = ansi_path::ReachableName(name, entry.cAlternateFileName)) {
      out.push_back(folder + "\\" + *reachable);
    }
  } while (FindNextFileW(search.Get(), &entry));
}
