// The intake: the paths the viewer is handed (a drop, a path sent four bytes at a time) become the
// photo list, and its first photo is shown.
#include "viewer/viewer_dlg.h"

#include <shellapi.h>

#include "framework/app.h"
#include "ansi_path/ansi_path.h"
#include "text/cp932.h"
#include "viewer/app_settings.h"
#include "viewer_rules/photo_name.h"

namespace {

constexpr char kNothingToShow[] = "フォルダにJPGファイルが無いか、写真ファイル以外を指定されました。";

}  // namespace

// Several names are the user's own choice of files: they are taken as they come, without a test.
// A name the code page cannot write, and that has no short name to stand in for it, cannot be
// opened: it is left out, and a drop of that one name finds nothing.
// The names are read in one pass over the block: asking for them one by one walks the block from
// its start for each, which a drop of thousands of photos would feel.
void CViewerDlg::OnDropFiles(HDROP drop) {
  m_files.clear();
  std::vector<std::string> paths;
  const std::size_t names = ansi_path::AppendDroppedPaths(drop, paths);
  if (names == 1) {
    if (!paths.empty()) {
      TakeSinglePath(paths.front());
    } else {
      ReportNothingToShow();
    }
  } else {
    m_files = std::move(paths);
    ShowFirstPhoto();
  }
  DragFinish(drop);
}

// Slots beyond the buffer store nothing: a path that long would not fit a platform path buffer
// anyway.
void CViewerDlg::OnPathChunk(std::int32_t slot, std::uint32_t bytes) {
  if (slot >= 0) {
    path_chunks::Store(m_pathBuf, slot, bytes);
  } else if (slot == path_chunks::kCommit) {
    m_files.clear();
    TakeSinglePath(path_chunks::Committed(m_pathBuf));
  } else if (slot == path_chunks::kClear) {
    path_chunks::Clear(m_pathBuf);
  }
}

// A folder is scanned whatever its name holds ("旅行.jpg", "D:\写真\jpg\2024"); only a file, or a
// name with nothing behind it, is taken as a photo by its name.
// The folder is scanned by its upper-cased path, so the listed paths begin with it.
void CViewerDlg::TakeSinglePath(const std::string& path) {
  const std::string upper = cp932::UpperCase(path);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (!folder && IsSinglePhotoPath(upper)) {
    m_files.push_back(path);
    ShowFirstPhoto();
    return;
  }
  CAppSettings settings;
  settings.ScanFolder(upper, m_files);
  if (!m_files.empty()) {
    ShowFirstPhoto();
    return;
  }
  ReportNothingToShow();
}

void CViewerDlg::ShowFirstPhoto() {
  m_current = 0;
  ShowCurrent();
  UpdateNavButtons(static_cast<int>(m_files.size()));
}

// The previous photo stays on screen on purpose: the display cycle does not run for nothing.
void CViewerDlg::ReportNothingToShow() {
  AppMessageBox(kNothingToShow, MB_OK, m_window);
  UpdateNavButtons(0);
}
