// The viewer's main dialog (template 102): the whole user interface of the program.
#pragma once

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cleaner/clean_photo.h"
#include "dib/picture.h"
#include "exif/exif_reader.h"
#include "exif/raw_previews.h"
#include "framework/dialog.h"
#include "handoff/path_chunks.h"
#include "picframe/pic_frame.h"
#include "picture/orientation.h"
#include "picture_load/latest_decode.h"
#include "viewer/tag_list_tips.h"
#include "viewer/viewer_messages.h"
#include "viewer/viewer_shell.h"

class CViewerDlg;

// The one main dialog: set when the dialog initialises, cleared when the object goes.
extern CViewerDlg* g_pViewerDlg;

class CViewerDlg : public Dialog, public PicFrameHost {
 public:
  explicit CViewerDlg(HWND parent = nullptr);
  // An open enlarged window goes first, while this dialog can still be told.
  ~CViewerDlg() override;

  // The display cycle for m_files[m_current]: table, preview, counter, the enlarged window, then
  // (posted) a repaint and, with the start option on, the enlarge command.
  void ShowCurrent();
  // ">>", "<<" and "拡大表示" by the number of photos an intake found.
  void UpdateNavButtons(int count);
  // One step through the list with wrap-around; nothing with fewer than two photos.
  void OnNextPhoto();
  void OnPrevPhoto();
  // The current photo in the program the shell associates with it.
  void OpenCurrentFile();
  // Replaces every row of the tag list by the given lines, one row each, split at their TABs; a
  // position line shows right under the file line.
  void FillTagList(const std::vector<ExifLine>& lines);
  // The current photo's lines, unsplit, to the clipboard as text.
  void OnCopy();
  // The tag list's context menu for `row` (-1: none) at a point of the screen.
  void ShowTagMenu(int row, POINT at);
  // The menu's commands: one row's line as the copy writes it; the position on a map in the browser.
  void OnCopyRow(int row);
  void OnOpenMap();
  // Whether the photo on display is one the cleaner writes.
  bool PhotoCanBeCleaned() const;
  // A copy of the photo on display without its position, or without its metadata, under a name the
  // user gives in the save dialog; never the photo itself. A failure is shown with the cleaner's
  // reason.
  void SaveCleanCopy(cleaner::CleanMode mode);
  // Opens the enlarged window beside the dialog unless one is open, then runs the display cycle
  // again (posted) so that the new window is told the current photo.
  void OnEnlarge();
  // Asks the enlarged window to show m_files[m_current], decoded at a reduction that keeps the
  // decode near the window's width.
  void PostLoadPicture(HWND frameWindow) const;
  // The preview of a photo without an EXIF thumbnail is still being decoded.
  bool PreviewLoading() const { return m_previewDecode.Busy(); }
  // The reduction (1 to 8) for a photo imageWidth pixels wide in a window clientWidth wide.
  static int LoadPictureReduction(int imageWidth, int clientWidth);
  // One path from a drop of one name or a WM_PATHCHUNK commit: an existing folder's photo files
  // become the list; any other path whose upper-cased form holds "JPG" is one photo, and the rest
  // are tried as folders. m_files must be empty.
  void TakeSinglePath(const std::string& path);
  // The intake's one message box, for a path that gave no photo; the buttons go off with the list.
  void ReportNothingToShow();
  // The end of every intake that found photos: the first one shown, the buttons set by the count.
  void ShowFirstPhoto();

  // The path of the photo on display (m_files[m_current] when it was shown).
  std::string m_path;
  // The preview, decoded from the current photo's EXIF thumbnail, a raw file's smallest preview, or
  // the photo's picture when it has neither.
  CPicture m_picture;
  HICON m_icon = nullptr;
  // A path arriving by WM_PATHCHUNK: 66 slots of four bytes.
  path_chunks::Buffer m_pathBuf = {};
  // Index into m_files; within it whenever m_files is not empty.
  std::int32_t m_current = 0;
  // The photos being viewed, in intake order.
  std::vector<std::string> m_files;
  CExifReader m_reader;
  // How the photo on display stands upright, and its JPEG previews when it is a raw file.
  picture::Orientation m_orientation = picture::Orientation::kNormal;
  std::vector<RawPreview> m_rawPreviews;
  // Edit IDC_CLIPEDIT's text: the copy command's clipboard text.
  std::string m_clipText;
  // The open enlarged window, not owned: it deletes itself and clears this on its way out.
  CPicFrame* m_frame = nullptr;
  // Check box IDC_EXPANDSTART; any non-zero value means on. Loaded from the ExpandPicture setting
  // at start and stored from the box when the dialog goes away.
  int m_expandPicture = 0;
  // The context menu, the browser and the save dialog: the system's, unless a test put its own.
  ViewerShell m_shell = SystemShell();

 protected:
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control) override;
  bool OnSysCommand(UINT command, LPARAM lParam) override;
  void OnDestroy() override;
  void DoDataExchange(DataExchange& exchange) override;
  // Enter must not end the program: the dialog stays open.
  void OnOK() override {}
  bool PreTranslateMessage(MSG& message) override;

  // The enlarged window loads from the photo list, and only this dialog's own frame is forgotten
  // here: no other window may clear it.
  const std::vector<std::string>& FramePhotos() const override { return m_files; }
  void FrameGone(const CPicFrame* frame) override {
    if (m_frame == frame) m_frame = nullptr;
  }

 private:
  void AddAboutEntry();
  void SetUpTagList();
  void LayOutTagList(int clientWidth, int clientHeight);
  // Fills in the colours of a cell; the list reads them back from the structure.
  LRESULT OnTagListCustomDraw(NMLVCUSTOMDRAW& draw) const;
  // WM_CONTEXTMENU from the list (or its header): false for any other window's.
  bool OnContextMenu(HWND from, LPARAM at);
  // The row a keyboard-opened menu is for, the first selected one (-1: none), and where the menu goes:
  // below that row, or the list's top left corner.
  int KeyboardMenuRow(POINT& at) const;
  // The text to the clipboard through the hidden edit control, as the copy button puts it there.
  void CopyThroughEdit(const std::string& text);
  void PlaceAtRightEdge();
  void NotifyFrame();
  // A photo with no EXIF thumbnail shows its own picture scaled down, decoded on a thread of its own;
  // showing another photo drops it.
  void StartPreview();
  void OnPreviewDecoded(WPARAM serial);
  void OnPaint();
  void OnDropFiles(HDROP drop);
  void OnPathChunk(std::int32_t slot, std::uint32_t bytes);
  INT_PTR OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam);

  // The preview of a photo without an EXIF thumbnail, under way.
  LatestDecode m_previewDecode{WM_PREVIEWDECODED};
  // The whole text of a tag list cell the list cuts short, under the resting pointer.
  TagListTips m_tagTips;
  // Each row's line, in the order of the rows; empty while the rows are the blank ones of the start.
  std::vector<ExifLine> m_rowLines;
  // The row the list's own hit test found for the right click whose WM_CONTEXTMENU comes next.
  int m_clickedRow = -1;
  bool m_clickNoted = false;
};
