#include "viewer/viewer_dlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <shellapi.h>
#include <uxtheme.h>

#include "framework/app.h"
#include "owners/owned.h"
#include "picframe/pic_frame.h"
#include "picture/fit_draw.h"
#include "picture/jpeg_decode.h"
#include "res/resource.h"
#include "text/ansi_path.h"
#include "text/cp932.h"
#include "viewer/about_dlg.h"
#include "viewer/app_settings.h"
#include "viewer/photo_name.h"
#include "viewer/tag_row.h"
#include "viewer/viewer_messages.h"

CViewerDlg* g_pViewerDlg = nullptr;

CViewerDlg::CViewerDlg(HWND parent) : Dialog(IDD_KAMVISTA_DIALOG, parent) {
  m_icon = LoadIconA(ResourceInstance(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CViewerDlg::~CViewerDlg() {
  if (m_frame && m_frame->m_window) DestroyWindow(m_frame->m_window);
  // The enlarged window reaches the dialog only through this pointer; it must not outlive the object.
  if (g_pViewerDlg == this) g_pViewerDlg = nullptr;
}

void CViewerDlg::DoDataExchange(DataExchange& exchange) {
  exchange.Text(IDC_CLIPEDIT, m_clipText);
  exchange.Check(IDC_EXPANDSTART, m_expandPicture);
}

INT_PTR CViewerDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_REDISPLAY:
      ShowCurrent();
      SetWindowLongPtrA(m_window, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      SetWindowLongPtrA(m_window, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_PATHCHUNK:
      // Senders hand over 32-bit values whatever the width of WPARAM: -1 is 0xFFFFFFFF from a
      // 32-bit sender as much as from a 64-bit one.
      OnPathChunk(static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam)),
                  static_cast<std::uint32_t>(lParam));
      SetWindowLongPtrA(m_window, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_SIZE:
      LayOutTagList(LOWORD(lParam), HIWORD(lParam));
      return FALSE;  // the dialog's default handling still runs
    case WM_NOTIFY: {
      const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.idFrom != IDC_TAGLIST || header.code != NM_CUSTOMDRAW) break;
      SetWindowLongPtrA(m_window, DWLP_MSGRESULT,
                        OnTagListCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
      return TRUE;
    }
    case WM_LBUTTONDBLCLK:
      OpenCurrentFile();
      return FALSE;  // the dialog's default still runs
    // The icon is the procedure's result for this message, not a DWLP_MSGRESULT value.
    case WM_QUERYDRAGICON: return reinterpret_cast<INT_PTR>(m_icon);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return OnCtlColor(message, wParam, lParam);
  }
  return Dialog::HandleMessage(message, wParam, lParam);
}

void CViewerDlg::AddAboutEntry() {
  const HMENU systemMenu = GetSystemMenu(m_window, FALSE);
  if (!systemMenu) return;
  char text[256] = {};
  if (LoadStringA(ResourceInstance(), IDS_ABOUTBOX, text, sizeof text) <= 0 || text[0] == '\0') return;
  AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, text);
}

// The client size becomes the outer size on purpose: the window comes out smaller than its template
// by its frame and caption, flush with the right edge of the screen.
void CViewerDlg::PlaceAtRightEdge() {
  RECT client;
  GetClientRect(m_window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  MoveWindow(m_window, screenWidth - width, (screenHeight - height) / 2, width, height, TRUE);
}

BOOL CViewerDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // A check box drawn by a visual style writes its label in the style's colour, whatever
  // WM_CTLCOLORSTATIC sets: drawn without one, its label stays blue like the other statics. A name
  // of one space matches no style.
  SetWindowTheme(GetDlgItem(m_window, IDC_EXPANDSTART), L" ", L" ");
  AddAboutEntry();
  SendMessageA(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  SendMessageA(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  SetUpTagList();
  PlaceAtRightEdge();
  EnablePreTranslate();

  CAppSettings settings;
  settings.Load();
  m_expandPicture = g_expandPicture;
  m_frame = nullptr;
  g_pViewerDlg = this;
  UpdateData(false);
  return TRUE;
}

bool CViewerDlg::OnCommand(int id, int notifyCode, HWND control) {
  switch (id) {
    case IDC_NEXT: OnNextPhoto(); return true;
    case IDC_PREV: OnPrevPhoto(); return true;
    case IDC_COPY: OnCopy(); return true;
    case IDC_ENLARGE: OnEnlarge(); return true;
    case IDC_DROPAREA:
      if (notifyCode != STN_DBLCLK) return false;
      OpenCurrentFile();
      return true;
  }
  return Dialog::OnCommand(id, notifyCode, control);
}

bool CViewerDlg::OnSysCommand(UINT command, LPARAM lParam) {
  if ((command & 0xFFF0) != IDM_ABOUTBOX) return Dialog::OnSysCommand(command, lParam);
  CAboutDlg about;
  about.DoModal();
  return true;
}

// The only place the check box is read back: a change during the run takes effect at the next start.
void CViewerDlg::OnDestroy() {
  Dialog::OnDestroy();
  CAppSettings settings;
  UpdateData(true);
  g_expandPicture = m_expandPicture;
  settings.Save();
}

// The keys step whichever control has the focus and whether or not the buttons are enabled, and
// then still get their usual dialog handling: Enter its default command, Space its button press.
bool CViewerDlg::PreTranslateMessage(MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  switch (message.wParam) {
    case VK_RETURN:
    case VK_SPACE:
    case VK_RIGHT: OnNextPhoto(); break;
    case VK_LEFT: OnPrevPhoto(); break;
  }
  return false;
}

void CViewerDlg::ShowCurrent() {
  const int count = static_cast<int>(m_files.size());
  if (count == 0 || m_current < 0 || m_current >= count) return;
  m_path = m_files[m_current];
  // A failed read still leaves the reader's results in a defined state (no lines, no thumbnail),
  // and showing exactly that is the wanted outcome, so the result is not looked at.
  m_reader.Read(m_path);
  FillTagList(m_reader.m_lines);
  m_picture.DecodeMemory(m_reader.m_thumbnail, m_reader.m_thumbnailLength, 1);

  char counter[64];
  std::snprintf(counter, sizeof counter, "%d/%d 枚", m_current + 1, count);
  NotifyFrame();
  SetDlgItemTextA(m_window, IDC_COUNTER, counter);

  // Nothing is invalid, yet the paint handler must run: it draws through the window's own DC.
  PostMessageA(m_window, WM_PAINT, 0, 0);
  if (m_expandPicture != 0) PostMessageA(m_window, WM_COMMAND, IDC_ENLARGE, 0);
}

void CViewerDlg::NotifyFrame() {
  if (m_frame) PostLoadPicture(m_frame->m_window);
}

// An open frame is neither made again nor brought to the front. The frame has a maximise box but no
// minimise box: as an owned window it goes and comes back with the dialog.
void CViewerDlg::OnEnlarge() {
  if (m_frame) return;
  RECT dialog;
  GetWindowRect(m_window, &dialog);
  m_frame = new CPicFrame;
  m_frame->Create(nullptr, WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
                  FrameRectBeside(dialog), m_window);
  // A frame whose window could not be made is gone already and has cleared m_frame; a redisplay
  // now would only come back here, for ever while the start option is on.
  if (!m_frame) return;
  const LRESULT smallIcon = SendMessageA(m_window, WM_GETICON, ICON_SMALL, 0);
  SendMessageA(m_frame->m_window, WM_SETICON, ICON_SMALL, smallIcon);
  PostMessageA(m_window, WM_REDISPLAY, 0, 0);
}

int CViewerDlg::LoadPictureReduction(int imageWidth, int clientWidth) {
  // A window with no width shows nothing: the cheapest decode will do.
  if (clientWidth <= 0) return 8;
  const int scale = imageWidth / clientWidth;
  if (scale <= 0) return 1;
  return scale >= 8 ? 8 : scale;
}

// Each photo by its own width: the one its EXIF block states, else the one its frame declares (a
// photo saved by an editor often states none).
void CViewerDlg::PostLoadPicture(HWND frameWindow) const {
  RECT client = {};
  GetClientRect(frameWindow, &client);
  int width = m_reader.m_imageWidth;
  if (width <= 0 && m_current >= 0 && m_current < static_cast<int>(m_files.size())) {
    if (const auto frame = picture::JpegFileFrameSize(m_files[m_current].c_str())) width = frame->width;
  }
  PostMessageA(frameWindow, WM_LOADPICTURE, static_cast<WPARAM>(m_current),
               LoadPictureReduction(width, client.right - client.left));
}

namespace {

int TagListTextWidth(HWND list, const char* text) {
  return static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
}

void InsertTagColumn(HWND list, int index, const char* heading, int format, int width) {
  LVCOLUMNA column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<char*>(heading);
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

int TagColumnWidth(HWND list, int index) {
  LVCOLUMNA column = {};
  column.mask = LVCF_WIDTH;
  SendMessageA(list, LVM_GETCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
  return column.cx;
}

}  // namespace

// The widths follow the dialog font because the list measures its own sample texts. The value column
// starts closed: the meaning column says more to most users, and the value is one drag away.
void CViewerDlg::SetUpTagList() {
  const HWND list = GetDlgItem(m_window, IDC_TAGLIST);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  InsertTagColumn(list, 0, "項目名", LVCFMT_CENTER, TagListTextWidth(list, "項目名        ") + 15);
  InsertTagColumn(list, 1, "　値　", LVCFMT_LEFT, 0);
  InsertTagColumn(list, 2, "内容", LVCFMT_LEFT,
                  TagListTextWidth(list, "         　　内容         　　") + 15);
  // Blank rows show the grid and the striping before the first photo.
  FillTagList(std::vector<ExifLine>(40, " \t \t "));
}

void CViewerDlg::FillTagList(const std::vector<ExifLine>& lines) {
  const HWND list = GetDlgItem(m_window, IDC_TAGLIST);
  // One repaint for the whole table, not one per row: the list redraws its scroll bar with every
  // row it gains, which on a visible list costs more than all the rest of the display cycle.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  std::string cell;  // the control wants each cell NUL-terminated
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TagCells cells = SplitTagLine(lines[i]);
    item.iItem = static_cast<int>(i);
    item.iSubItem = 0;
    cell.assign(cells.name);
    item.pszText = cell.data();
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    cell.assign(cells.value);
    item.pszText = cell.data();
    SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 2;
    cell.assign(cells.meaning);
    item.pszText = cell.data();
    SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(list, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The colours are set for selected rows too: the table reads the same however it is clicked.
LRESULT CViewerDlg::OnTagListCustomDraw(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      draw.clrText = draw.iSubItem == 2 ? RGB(255, 0, 0) : RGB(0, 0, 201);
      draw.clrTextBk = draw.nmcd.dwItemSpec % 2 == 0 ? RGB(222, 255, 222) : RGB(255, 255, 255);
      return CDRF_NEWFONT;
    }
  }
  return CDRF_DODEFAULT;
}

// The list hangs below the drop area down to the bottom edge; columns the user dragged keep their
// widths and the meaning column takes the rest.
void CViewerDlg::LayOutTagList(int clientWidth, int clientHeight) {
  const HWND dropArea = GetDlgItem(m_window, IDC_DROPAREA);
  const HWND list = GetDlgItem(m_window, IDC_TAGLIST);
  if (!dropArea || !list) return;  // the size that comes while the dialog is being made
  RECT area;
  GetWindowRect(dropArea, &area);
  MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&area), 2);
  const int top = area.bottom + 3;
  MoveWindow(list, 0, top, clientWidth, clientHeight > top ? clientHeight - top : 0, TRUE);

  LVCOLUMNA meaning = {};
  meaning.mask = LVCF_WIDTH;
  meaning.cx = MeaningColumnWidth(clientWidth, TagColumnWidth(list, 0), TagColumnWidth(list, 1));
  SendMessageA(list, LVM_SETCOLUMNA, 2, reinterpret_cast<LPARAM>(&meaning));
}

// With no lines (before the first photo, or after a read that found nothing) the text becomes empty
// too: an empty selection copies nothing, so the clipboard keeps what the user had on it rather than
// an earlier photo's listing. Only the text goes to the edit: the check box shows what the user set
// since the start, which a full transfer would overwrite with the start value.
void CViewerDlg::OnCopy() {
  BuildClipText(m_reader.m_lines, m_clipText);
  const HWND edit = GetDlgItem(m_window, IDC_CLIPEDIT);
  SetWindowTextA(edit, m_clipText.c_str());
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  SendMessageA(edit, WM_COPY, 0, 0);
}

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
    m_current = 0;
    ShowCurrent();
    UpdateNavButtons(static_cast<int>(m_files.size()));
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
void CViewerDlg::TakeSinglePath(const std::string& path) {
  m_path = cp932::UpperCase(path);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (!folder && IsSinglePhotoPath(m_path)) {
    m_files.push_back(path);
    m_current = 0;
    ShowCurrent();
    UpdateNavButtons(1);
    return;
  }
  CAppSettings settings;
  settings.ScanFolder(m_path, m_files);
  if (!m_files.empty()) {
    m_current = 0;
    ShowCurrent();
    UpdateNavButtons(static_cast<int>(m_files.size()));
    return;
  }
  ReportNothingToShow();
}

// The previous photo stays on screen on purpose: the display cycle does not run for nothing.
void CViewerDlg::ReportNothingToShow() {
  AppMessageBox(kNothingToShow, MB_OK, m_window);
  UpdateNavButtons(0);
}

void CViewerDlg::UpdateNavButtons(int count) {
  EnableWindow(GetDlgItem(m_window, IDC_NEXT), count >= 2);
  EnableWindow(GetDlgItem(m_window, IDC_PREV), count >= 2);
  EnableWindow(GetDlgItem(m_window, IDC_ENLARGE), count >= 1);
}

void CViewerDlg::OnNextPhoto() {
  const int count = static_cast<int>(m_files.size());
  if (count <= 1) return;
  if (++m_current >= count) m_current = 0;
  ShowCurrent();
}

void CViewerDlg::OnPrevPhoto() {
  const int count = static_cast<int>(m_files.size());
  if (count <= 1) return;
  if (--m_current < 0) m_current = count - 1;
  ShowCurrent();
}

// The path goes to the shell as the file to open, never as a command line: a name with spaces,
// quotes or switches in it cannot turn into a program with arguments.
void CViewerDlg::OpenCurrentFile() {
  const int count = static_cast<int>(m_files.size());
  if (count == 0 || m_current < 0 || m_current >= count) return;
  ShellExecuteA(nullptr, "open", m_files[m_current].c_str(), "", "", SW_SHOW);
}

void CViewerDlg::OnPaint() {
  {
    const PaintDc dc(m_window);
    if (IsIconic(m_window)) {
      SendMessageA(m_window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
      RECT client;
      GetClientRect(m_window, &client);
      const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
      const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
      DrawIcon(dc.Get(), x, y, m_icon);
    }
  }
  if (!IsIconic(m_window)) DrawPreview(m_window, GetDlgItem(m_window, IDC_DROPAREA), m_picture);
}

// The system's colours and brush for everything; statics (the drop-area text, the counter, the
// check box's label) get blue text on top.
INT_PTR CViewerDlg::OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT brush = DefWindowProcA(m_window, message, wParam, lParam);
  if (message == WM_CTLCOLORSTATIC) SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
  return static_cast<INT_PTR>(brush);
}
