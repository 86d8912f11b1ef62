// The main dialog: its messages, commands, keys and paint; the display cycle, the intake and the tag
// list are in files of their own.
#include "viewer/viewer_dlg.h"

#include <string>

#include <shellapi.h>
#include <uxtheme.h>

#include "framework/app.h"
#include "owners/owned.h"
#include "dib/fit_draw.h"
#include "res/resource.h"
#include "viewer/about_dlg.h"
#include "viewer/app_settings.h"
#include "viewer/viewer_messages.h"

CViewerDlg* g_pViewerDlg = nullptr;

CViewerDlg::CViewerDlg(HWND parent) : Dialog(IDD_KAMVISTA_DIALOG, parent) {
  m_icon = LoadIconA(ResourceInstance(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CViewerDlg::~CViewerDlg() {
  if (m_frame && m_frame->m_window) DestroyWindow(m_frame->m_window);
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
    case WM_PREVIEWDECODED: OnPreviewDecoded(wParam); return TRUE;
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
      if (header.idFrom != IDC_TAGLIST) break;
      if (header.code == NM_CUSTOMDRAW) {
        SetWindowLongPtrA(m_window, DWLP_MSGRESULT,
                          OnTagListCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
        return TRUE;
      }
      if (header.code == NM_RCLICK) {
        // The list's hit test at the click itself; the pointer may have moved by the time the
        // WM_CONTEXTMENU it sends next arrives. Result 0 lets it send that message.
        m_clickedRow = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        m_clickNoted = true;
        SetWindowLongPtrA(m_window, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      break;
    }
    case WM_CONTEXTMENU:
      if (!OnContextMenu(reinterpret_cast<HWND>(wParam), lParam)) break;
      return TRUE;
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
