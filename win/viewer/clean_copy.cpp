// The context menu's two cleaned copies: a name asked with the standard save dialog, proposed beside
// the photo, then the cleaner's safe write; the viewer stays on the original, which is never written.
#include "viewer/viewer_dlg.h"

#include <string>

#include "cleaner/clean_photo.h"
#include "files/windows_file_system.h"
#include "framework/app.h"
#include "res/resource.h"
#include "text/cp932.h"
#include "viewer_rules/copy_name.h"

namespace {

std::string ResourceText(UINT id) {
  char text[512] = {};
  LoadStringA(ResourceInstance(), id, text, sizeof text);
  return text;
}

// The photo's own kind first, then every file; each as the dialog wants it, a label and a pattern
// ended by zero bytes, the list by one more.
std::string SaveFilter(std::string_view extension) {
  std::string filter;
  if (!extension.empty()) {
    const std::string pattern = "*" + std::string(extension);
    filter += cp932::UpperCase(extension.substr(1)) + " (" + pattern + ")";
    filter += '\0';
    filter += pattern;
    filter += '\0';
  }
  filter += ResourceText(IDS_ALL_FILES);
  filter += '\0';
  filter += "*.*";
  filter += '\0';
  filter += '\0';
  return filter;
}

}  // namespace

bool CViewerDlg::PhotoCanBeCleaned() const {
  return !m_files.empty() && !m_path.empty() && cleaner::CanClean(m_reader.m_container);
}

void CViewerDlg::SaveCleanCopy(cleaner::CleanMode mode) {
  if (!PhotoCanBeCleaned()) return;
  const std::string photo = m_path;
  const std::string proposed =
      ProposedCopyName(photo, mode == cleaner::CleanMode::kLocation ? kNoLocationSuffix : kNoExifSuffix);

  // The whole path as the initial name: the dialog then opens in the photo's folder, whatever folder
  // it was last used in.
  char name[1024] = {};
  const std::string_view fits = cp932::WholeCharacters(proposed, sizeof name - 1);
  fits.copy(name, fits.size());
  const std::string_view extension = cp932::Extension(photo);
  const std::string filter = SaveFilter(extension);
  const std::string defaultExtension(extension.empty() ? extension : extension.substr(1));

  OPENFILENAMEA request = {};
  request.lStructSize = sizeof request;
  request.hwndOwner = m_window;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = name;
  request.nMaxFile = sizeof name;
  request.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
  request.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                  OFN_NOREADONLYRETURN | OFN_NOCHANGEDIR;
  if (!m_shell.askSaveName(request)) return;

  const std::string chosen = name;
  if (NamesThePhoto(chosen, photo)) {
    AppMessageBox(ResourceText(IDS_SAVE_ONTO_PHOTO), MB_OK | MB_ICONEXCLAMATION, m_window);
    return;
  }
  // The dialog asked before a file of that name was replaced; the cleaner still refuses the photo
  // itself under another spelling (a short name, another case of a long one).
  cleaner::WindowsFileSystem system;
  const cleaner::CleanResult result = cleaner::CleanPhotoFile(photo, chosen, mode, true, system);
  if (!result.ok) {
    AppMessageBox(ResourceText(IDS_SAVE_FAILED) + "\r\n\r\n" + result.reason, MB_OK | MB_ICONEXCLAMATION,
                  m_window);
  }
}
